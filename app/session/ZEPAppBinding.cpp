/*
 * Links the settings table generated from ZEPAppSettings.def to the setting repositories.
 * AppSettings builds the table once. FindSetting and ZEPAppBinding::Setting walk the chain of rows
 * sharing an attribute to the row of a given page. The Read and Write templates move a control's
 * values between that row and the repository named in its repository field. Reads start from the
 * row's defaults and let the repository overwrite them. Writes go to the repository and, only on
 * success, call the one observer SetWriteObserver installed.
 */
#include "ZEPAppBinding.h"

#include <algorithm>
#include <type_traits>

namespace zepapp {

const std::vector<ZEPAppSetting>& AppSettings() {
  // Each row moved in, not copied (an initializer list would copy every string).
  static const std::vector<ZEPAppSetting> settings = [] {
    // Reserving kAppSettingCount rows means the vector never reallocates while the .def file's
    // rows are pushed.
    std::vector<ZEPAppSetting> all;
    all.reserve(static_cast<std::size_t>(kAppSettingCount));
// Each entry becomes one row: a numeric entry keeps its trailing arguments as defaults with an
// empty text list and the text flag false; a text entry does the reverse.
#define ZEP_APP_SETTING(Page, Attribute, Control, Repository, Stored, ...)                          \
  all.push_back(ZEPAppSetting{#Page, #Attribute, Control, Repository, Stored, {__VA_ARGS__}, false, {}});
#define ZEP_APP_TEXT_SETTING(Page, Attribute, Control, Repository, Stored, ...)                     \
  all.push_back(ZEPAppSetting{#Page, #Attribute, Control, Repository, Stored, {}, true, {__VA_ARGS__}});
#include "ZEPAppSettings.def"
#undef ZEP_APP_TEXT_SETTING
#undef ZEP_APP_SETTING
    return all;
  }();
  return settings;
}

const ZEPAppSetting* FindSetting(const std::string& iPage, const std::string& iAttribute) {
  // FirstSettingRow gives the first row with the attribute and kNextSameAttribute links to the
  // next, ending below zero. The first row on iPage wins; with none, the answer is nullptr.
  for (int r = FirstSettingRow(iAttribute); r >= 0; r = kNextSameAttribute[static_cast<std::size_t>(r)])
    if (kAppSettingKeys[r].page == iPage) return &AppSettings()[static_cast<std::size_t>(r)];
  return nullptr;
}

const ZEPAppSetting* ZEPAppBinding::Setting(int iRow) const {
  // iRow starts such a chain, which is searched for this binding's page; a negative iRow answers
  // nullptr.
  for (int r = iRow; r >= 0; r = kNextSameAttribute[static_cast<std::size_t>(r)])
    if (kAppSettingKeys[r].page == _page) return &AppSettings()[static_cast<std::size_t>(r)];
  return nullptr;
}

namespace {
// A function-local static: one observer for the whole process, empty until it is set; passing an
// empty function clears it again.
std::function<void(const ZEPAppSetting&)>& WriteObserver() {
  static std::function<void(const ZEPAppSetting&)> observer;
  return observer;
}
} // namespace

void SetWriteObserver(std::function<void(const ZEPAppSetting&)> iObserver) { WriteObserver() = std::move(iObserver); }

ZEPSysSettingRepository* ZEPAppBinding::Repository(const ZEPAppSetting& iSetting) const {
  // The repository is looked up by name on every call. A null answer makes reads keep the defaults
  // and makes writes fail.
  return ZEPSysSettingRepository::GetRepository(iSetting.repository.c_str(), 0);
}

namespace {
template <ZEPAppStored S> struct StoredType;
template <> struct StoredType<ZEPAppStored::Int> { using type = int; };
template <> struct StoredType<ZEPAppStored::UInt> { using type = unsigned int; };
template <> struct StoredType<ZEPAppStored::Double> { using type = double; };

template <class T, class S> T FromStored(S iValue) {
  // A flag read as 5 becomes 1 and 0 stays 0; every other kind is a plain cast.
  if constexpr (std::is_same_v<T, unsigned char>) return iValue != 0 ? 1 : 0; // a flag is 0 or 1
  else return static_cast<T>(iValue);
}
} // namespace

namespace {
// A text setting as the repository keeps it: one text, or the texts of a list in order.
std::vector<std::string> ToTexts(const ZEPUnicodeString& iText) { return {iText.str()}; }
std::vector<std::string> ToTexts(const ZEPListValZEPUnicodeString& iList) {
  std::vector<std::string> texts;
  for (const ZEPUnicodeString& t : iList.Items()) texts.push_back(t.str());
  return texts;
}
void FromTexts(const std::vector<std::string>& iTexts, ZEPUnicodeString& oText) {
  // An empty list gives an empty text; texts after the first are dropped.
  oText = iTexts.empty() ? ZEPUnicodeString() : ZEPUnicodeString(iTexts.front());
}
void FromTexts(const std::vector<std::string>& iTexts, ZEPListValZEPUnicodeString& oList) {
  // The list is emptied first so that the texts replace what it held instead of adding to it.
  oList.RemoveAll(1);
  for (const std::string& t : iTexts) oList.Append(ZEPUnicodeString(t));
}
} // namespace

template <class T> long ZEPAppBinding::Read(const ZEPAppSetting* setting, T* oValues, int iCount) {
  constexpr ZEPAppStored kind = StoredOf<T>();
  if constexpr (kind == ZEPAppStored::Unsupported) {
    (void)setting, (void)oValues, (void)iCount;
    return E_NOTIMPL;
  } else if constexpr (kind == ZEPAppStored::Text || kind == ZEPAppStored::TextList) {
    // Text kinds move exactly one value; any other count fails.
    if (!setting || !oValues || iCount != 1) return E_FAIL;
    // The default first; the repository's texts replace it when it holds texts.
    std::vector<std::string> texts = setting->texts;
    // With no repository the row's default texts stand, and the read still succeeds.
    if (ZEPSysSettingRepository* rep = Repository(*setting)) rep->ReadAttr(setting->stored.c_str(), texts);
    FromTexts(texts, *oValues);
    return S_OK;
  } else {
    using S = typename StoredType<kind>::type;
    if (!setting || !oValues || iCount <= 0) return E_FAIL;
    // The default first; the repository's values replace it where it has them.
    constexpr int kShort = 8;
    S shortBuffer[kShort];
    std::vector<S> longBuffer;
    S* buffer = shortBuffer;
    // Up to 8 values stay on the stack; a larger count uses a vector sized to iCount.
    if (iCount > kShort) longBuffer.resize(static_cast<size_t>(iCount)), buffer = longBuffer.data();
    // Zero-filled first, so positions past the defaults read as 0 unless the repository has them:
    // iCount 3 with defaults {1,2} starts as {1,2,0}.
    std::fill(buffer, buffer + iCount, S());
    for (int i = 0; i < iCount && i < static_cast<int>(setting->defaults.size()); ++i)
      buffer[i] = static_cast<S>(setting->defaults[static_cast<size_t>(i)]);
    if (ZEPSysSettingRepository* rep = Repository(*setting)) rep->ReadAttr(setting->stored.c_str(), buffer, iCount);
    for (int i = 0; i < iCount; ++i) oValues[i] = FromStored<T>(buffer[static_cast<size_t>(i)]);
    return S_OK;
  }
}

template <class T> long ZEPAppBinding::Write(const ZEPAppSetting* setting, const T* iValues, int iCount) {
  constexpr ZEPAppStored kind = StoredOf<T>();
  if constexpr (kind == ZEPAppStored::Unsupported) {
    (void)setting, (void)iValues, (void)iCount;
    return E_NOTIMPL;
  } else if constexpr (kind == ZEPAppStored::Text || kind == ZEPAppStored::TextList) {
    if (!setting || !iValues || iCount != 1) return E_FAIL;
    ZEPSysSettingRepository* rep = Repository(*setting);
    // Refused when locked, or for a text that is not UTF-8 or holds a NUL.
    if (!rep || rep->WriteAttr(setting->stored.c_str(), ToTexts(*iValues)) != 1) return E_FAIL;
    if (WriteObserver()) WriteObserver()(*setting);
    return S_OK;
  } else {
    using S = typename StoredType<kind>::type;
    if (!setting || !iValues || iCount <= 0) return E_FAIL;
    ZEPSysSettingRepository* rep = Repository(*setting);
    if (!rep) return E_FAIL;
    // The values as stored; on the stack for the few a control writes.
    constexpr int kShort = 8;
    S shortBuffer[kShort];
    std::vector<S> longBuffer;
    S* buffer = shortBuffer;
    if (iCount > kShort) longBuffer.resize(static_cast<size_t>(iCount)), buffer = longBuffer.data();
    // The copy converts each value to the stored type S.
    std::copy(iValues, iValues + iCount, buffer);
    if (rep->WriteAttr(setting->stored.c_str(), buffer, iCount) != 1) return E_FAIL;
    if (WriteObserver()) WriteObserver()(*setting);
    return S_OK;
  }
}

long ZEPAppBinding::Info(int iRow, ZEPSettingInfo& oInfo) const {
  oInfo.Reset();
  const ZEPAppSetting* setting = Setting(iRow);
  // Info always answers S_OK; with no row for this page, or no repository, oInfo stays as Reset
  // left it.
  if (ZEPSysSettingRepository* rep = setting ? Repository(*setting) : nullptr) rep->GetLockInfo(setting->stored, oInfo);
  return S_OK;
}

// The kinds the pages use.
template long ZEPAppBinding::Read(const ZEPAppSetting*, unsigned char*, int);
template long ZEPAppBinding::Read(const ZEPAppSetting*, int*, int);
template long ZEPAppBinding::Read(const ZEPAppSetting*, unsigned int*, int);
template long ZEPAppBinding::Read(const ZEPAppSetting*, double*, int);
template long ZEPAppBinding::Read(const ZEPAppSetting*, ZEPUnicodeString*, int);
template long ZEPAppBinding::Read(const ZEPAppSetting*, ZEPListValZEPUnicodeString*, int);
// The template bodies exist only in this file, so a Read or Write on any kind not listed here
// would not link.
template long ZEPAppBinding::Write(const ZEPAppSetting*, const unsigned char*, int);
template long ZEPAppBinding::Write(const ZEPAppSetting*, const int*, int);
template long ZEPAppBinding::Write(const ZEPAppSetting*, const unsigned int*, int);
template long ZEPAppBinding::Write(const ZEPAppSetting*, const double*, int);
template long ZEPAppBinding::Write(const ZEPAppSetting*, const ZEPUnicodeString*, int);
template long ZEPAppBinding::Write(const ZEPAppSetting*, const ZEPListValZEPUnicodeString*, int);

} // namespace zepapp
