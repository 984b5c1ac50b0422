/*
 * Builds one setting's description from an opened page's control and, when the control keeps a
 * setting, from its row of the settings table. The control gives what is shown, the lock and why
 * it cannot be operated. The repository and the optional settings file give the stored value, the
 * value in effect, the default and where the value in effect comes from. Json turns the
 * description into the object the front ends print, adding the setting's fields only when an
 * attribute is stored.
 */
#include "ZEPAppDescription.h"

#include "ZEPAppKeys.h"
#include "ZEPAppSession.h"
#include "ZEPAppSettingsFile.h"

namespace zepapp {

const char* OriginName(ZEPAppOrigin iOrigin) {
  switch (iOrigin) {
  case ZEPAppOrigin::User:
    return "user";
  case ZEPAppOrigin::Admin:
    return "admin";
  case ZEPAppOrigin::Locked:
    return "locked";
  case ZEPAppOrigin::BuiltIn:
    return "built-in";
  case ZEPAppOrigin::None:
    break;
  }
  return "-";
}

ZEPAppDescription Describe(const ZEPAppPage& iPage, const std::vector<ZEPAppControl>& iControls,
                           const ZEPAppControl& iControl, const ZEPAppSetting* iSetting,
                           const ZEPAppSettingsFile* iFile) {
  ZEPAppDescription d;
  d.page = iPage.name;
  d.control = iControl.name;
  d.key = iPage.name + "." + iControl.name;
  d.title = iControl.Title();
  d.kind = KindName(iControl.Kind());
  d.section = iControl.section;
  d.shown = iControl.Shown();
  d.locked = iControl.Locked();
  d.lockedBy = iControl.LockText();
  d.whyNot = WhyRefused(iControls, iControl);
  d.enabled = d.whyNot.empty();
  d.choices = iControl.ChoiceTexts();

  // Without an explicit row, SettingOf picks the page's row by control name (exact first, then
  // ignoring case); a control with no row returns here, with origin None and null values.
  const ZEPAppSetting* setting = iSetting ? iSetting : SettingOf(iPage, iControl.name);
  if (!setting) return d;
  d.attribute = setting->stored;
  d.repository = setting->repository;
  d.effective = EffectiveJson(*setting);
  d.defaultValue = DefaultJson(*setting);
  const bool single = IsSingleText(*setting);
  const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(setting->repository.c_str());
  // The user's value the repository holds is what the file holds once saved; a value the
  // repository was not given (unusable, or under a lock) is still the file's.
  const bool userValue = repo && repo->HasUserValue(setting->stored);
  // The repository's user value wins over the file's, so the file is asked only when the
  // repository holds none for this attribute.
  if (userValue)
    d.stored = ValueJson(repo->UserValues().at(setting->stored), single);
  else if (const std::optional<ZEPAppValue> held =
               iFile ? iFile->UserFileValue(setting->repository, setting->stored) : std::nullopt)
    d.stored = ValueJson(*held, single);
  // A lock decides the origin before anything else: with a lock, a user value is still reported in
  // stored and flagged as overridden; for example, a file holding 10 under a lock gives origin
  // Locked and overriddenByLock true.
  if (repo && repo->IsLocked(setting->stored)) {
    d.origin = ZEPAppOrigin::Locked;
    d.overriddenByLock = !d.stored.is_null();
  }
  else if (userValue)
    d.origin = ZEPAppOrigin::User;
  else if (iFile && iFile->AdminValueApplies(setting->repository, setting->stored))
    d.origin = ZEPAppOrigin::Admin;
  else
    d.origin = ZEPAppOrigin::BuiltIn;
  return d;
}

nlohmann::json ZEPAppDescription::Json() const {
  nlohmann::json j = {{"page", page},         {"control", control},   {"key", key},
                      {"title", title},       {"kind", kind},         {"section", section},
                      {"shown", shown},       {"locked", locked},     {"lockedBy", lockedBy},
                      {"enabled", enabled},   {"whyNot", whyNot}};
  // A control that stores nothing gets a null attribute, and then repository, stored, effective,
  // default, origin and overriddenByLock are left out rather than written as null.
  j["attribute"] = attribute.empty() ? nlohmann::json(nullptr) : nlohmann::json(attribute);
  if (!attribute.empty()) {
    j["repository"] = repository;
    j["stored"] = stored;
    j["effective"] = effective;
    j["default"] = defaultValue;
    j["origin"] = OriginName(origin);
    j["overriddenByLock"] = overriddenByLock;
  }
  // choices is left out when empty, as it is for every control kind other than a combo or a group.
  if (!choices.empty()) j["choices"] = choices;
  return j;
}

// For example, a setting the user never changed has a null stored value and gives the text of its
// value in effect.
std::string ZEPAppDescription::RawText() const { return ValueText(stored.is_null() ? effective : stored); }

} // namespace zepapp
