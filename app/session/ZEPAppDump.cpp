/*
 * Writes the values in effect of every table setting as an administrator's file, and applies such
 * a file back as the user's values. DumpSettings reads each setting's value in effect from its
 * repository and hands the collected document to the settings text formatter. LoadDump checks the
 * whole file, reads and parses it again, and marks the rows of two-row controls that must be
 * written together. It then writes each value not already in effect and not locked into its
 * settings or preference repository, and saves everything in one call. A refused write returns
 * before that save.
 */
#include "ZEPAppDump.h"

#include "ZEPAppControls.h"
#include "ZEPAppKeys.h"
#include "ZEPAppSession.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

namespace zepapp {

namespace {

// Writes iValue as the user's value of an attribute, as a page's hook writes it.
bool WriteValue(ZEPSysSettingRepository& ioRepo, const std::string& iAttr, const ZEPAppValue& iValue) {
  // A text list goes through the list overload of WriteAttr; every other alternative passes its
  // element pointer and count. Only a return of exactly 1 counts as written.
  return std::visit(
      [&](const auto& v) -> bool {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::vector<std::string>>) return ioRepo.WriteAttr(iAttr.c_str(), v) == 1;
        else return ioRepo.WriteAttr(iAttr.c_str(), v.data(), static_cast<int>(v.size())) == 1;
      },
      iValue);
}

} // namespace

bool DumpSettings(bool iChanged, bool iAsLocks, std::string& oText, std::string& oError) {
  // The owner's name is only needed for locks; plain defaults carry an empty name.
  const std::string who = iAsLocks ? CurrentUserName() : std::string();
  ZEPAppSettingsDoc doc;
  for (const ZEPAppSetting& s : AppSettings()) {
    const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(s.repository.c_str());
    const ZEPAppValue* value = repo ? repo->Effective(s.stored) : nullptr;
    // A setting whose repository is missing, or which has no value in effect, is left out of the
    // dump.
    if (!value) continue;
    // With iChanged, values are compared as JSON with the default, so a value equal to the
    // application's own default is not written.
    if (iChanged && ValueJson(*value, IsSingleText(s)) == DefaultJson(s)) continue;
    doc.settings[s.repository][s.stored] = ZEPAppAttrEntry{*value, iAsLocks, who};
  }
  if (!FormatSettingsText(doc, true, oText, oError)) return false;
  // The text always ends with a newline; an empty text becomes a single newline.
  if (oText.empty() || oText.back() != '\n') oText += '\n';
  return true;
}

int LoadDump(ZEPAppSettingsFile& ioFile, const std::string& iPath, ZEPAppLoadResult& oResult) {
  // Cleared first, so the caller sees only this load's counts and messages.
  oResult = ZEPAppLoadResult();
  // The whole file is checked first: a load applies all of it or nothing.
  if (std::vector<ZEPAppFileError> faults = ioFile.CheckFiles({iPath}, true); !faults.empty()) {
    for (const ZEPAppFileError& f : faults) oResult.errors.push_back(f.Text());
    oResult.errors.push_back("nothing was loaded");
    return kExitFile;
  }
  std::ifstream in(iPath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ZEPAppSettingsDoc doc;
  // The file is read again after the check: a read error, or a parse that now finds faults, means
  // it changed in between, and nothing is written.
  if (in.bad() || !ParseSettingsText(text, iPath, true, doc).empty()) {
    oResult.errors.push_back(iPath + " changed while it was read; nothing was loaded");
    return kExitFile;
  }
  // The standard combo keeps the standard's name with its source flag (folder or PLM) and the PLM
  // lists; choosing a standard writes the name and the flag together, the lists when they change.
  // So does load: a name or flag that differs brings the other along.
  auto valueOf = [&doc](ZEPAppRepoKind iKind, const std::string& iRepo, const std::string& iAttr,
                        const ZEPSysSettingRepository& iIn) -> std::optional<ZEPAppValue> {
    // Yields nothing when the file lacks the repository or the attribute, or gives the attribute
    // no value.
    const auto& repos = doc.Of(iKind);
    auto repo = repos.find(iRepo);
    if (repo == repos.end()) return std::nullopt;
    auto entry = repo->second.find(iAttr);
    if (entry == repo->second.end() || !entry->second.value) return std::nullopt;
    ZEPAppValue value = *entry->second.value;
    const ZEPAppValue* now = iIn.Effective(iAttr);
    // Converting to doubles makes the later equality test with the value in effect hold, and lets
    // WriteValue use the double form; for example, 2 read from the file becomes 2.0.
    if (const auto* ints = std::get_if<std::vector<int>>(&value); ints && now && now->index() == 0)
      value = std::vector<double>(ints->begin(), ints->end()); // a whole number where a double is kept
    return value;
  };
  // Filled only from Setting repositories; attributes marked here are written even when already in
  // effect, so that both rows of a control go in as one change.
  std::set<std::pair<std::string, std::string>> together; // repository, attribute
  for (const ZEPAppSetting& s : AppSettings()) {
    const ZEPAppPage* page = PageOf(s);
    const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(s.repository.c_str());
    if (!page || !repo) continue;
    const std::optional<ZEPAppValue> value = valueOf(ZEPAppRepoKind::Setting, s.repository, s.stored, *repo);
    const ZEPAppValue* now = repo->Effective(s.stored);
    // Settings the file does not give, or gives with the value already in effect, mark nothing.
    if (!value || (now && *now == *value)) continue;
    const std::vector<const ZEPAppSetting*> rows = RowsOf(*page, s.control);
    // Only the first two rows of a control with two or more rows are paired, and only when one of
    // those two differs from the file.
    if (rows.size() > 1 && (rows[0] == &s || rows[1] == &s))
      for (const ZEPAppSetting* row : {rows[0], rows[1]}) together.emplace(row->repository, row->stored);
  }
  for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference})
    for (const auto& [name, entries] : doc.Of(kind)) {
      ZEPSysSettingRepository* repo =
          kind == ZEPAppRepoKind::Setting ? ioFile.OpenSettings(name) : ioFile.OpenPreferences(name);
      for (const auto& [attr, entry] : entries) {
        if (!entry.value) continue;
        const ZEPAppValue* now = repo->Effective(attr);
        // Dereferenced unchecked: entry.value was just tested, so valueOf finds this same entry
        // and returns a value.
        const ZEPAppValue value = *valueOf(kind, name, attr, *repo);
        const bool withItsControl = kind == ZEPAppRepoKind::Setting && together.count({name, attr});
        // A marked pair member already in effect is written again unless it is locked; a locked
        // one already in effect is skipped without any message.
        if (now && *now == value && !(withItsControl && !repo->IsLocked(attr)))
          continue; // already in effect: nothing to write
        // A locked attribute that would change is reported with its lock text, and loading goes on
        // with the next one.
        if (repo->IsLocked(attr)) {
          ZEPSettingInfo info;
          repo->GetLockInfo(attr, info);
          oResult.lockedOut.push_back(name + "/" + attr + " is not loaded: " + info.GetLockText());
          continue;
        }
        // A refused write returns at once with kExitBadValue, before SaveAll is reached.
        if (!WriteValue(*repo, attr, value)) {
          oResult.errors.push_back(name + "/" + attr + " cannot take the value of " + iPath + "; nothing was loaded");
          return kExitBadValue;
        }
        ++oResult.changed;
      }
    }
  // One save covers every repository opened above; its failure gives kExitFile with the store's
  // last error.
  if (FAILED(ioFile.SaveAll())) {
    oResult.errors.push_back(ioFile.LastError());
    return kExitFile;
  }
  return kExitOk;
}

} // namespace zepapp
