/*
 * Implements the padlock widget, which disables the dialogs it governs while its setting is
 * locked, and the named setting and preference repositories. Repositories live in one registry per
 * class, created by Open and destroyed by Close or CloseAll. A setting repository keeps defaults,
 * user values and locks per name: a lock makes the default win and refuses writes and resets.
 * Writes mark the repository modified and record the names written until more than 64 have been,
 * after which the list is given up. SaveRepository passes a modified repository to its save
 * handler.
 */
#include "ZEPSettings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

ZEP_IMPLEMENT_CLASS(ZEPDlgLock, ZEPDialog)

// ---- padlock --------------------------------------------------------------------------------
ZEPDlgLock::ZEPDlgLock(ZEPDialog* iParent, ZEPString iName, const ZEPSettingInfo& iInfo, unsigned long iStyle)
    : ZEPDialog(iParent, std::move(iName), iStyle), _info(iInfo) {
  // The icon starts from the lock state in the given info, matching what SetLocked sets later.
  SetIconName(_info.IsLocked() ? "I_Locked" : "I_Unlocked");
}

ZEPDlgLock::~ZEPDlgLock() {
  // The governed dialogs outlive the lock here, so their back pointers are cleared.
  ForEachAssociated([](ZEPDialog* d) { d->_pGoverningLock = nullptr; });
}

void ZEPDlgLock::AddAssociatedDialog(ZEPDialog* iDialog) {
  if (!iDialog || iDialog == this) return;
  // A dialog has at most one governing lock: another lock that governed it lets it go first.
  if (iDialog->_pGoverningLock && iDialog->_pGoverningLock != this)
    iDialog->_pGoverningLock->RemoveAssociatedDialog(iDialog);
  // The first dialog is kept apart from the others; adding one already present changes nothing.
  if (!_pFirstAssociated) _pFirstAssociated = iDialog;
  else if (_pFirstAssociated != iDialog &&
           std::find(_otherAssociated.begin(), _otherAssociated.end(), iDialog) == _otherAssociated.end())
    _otherAssociated.push_back(iDialog);
  iDialog->_pGoverningLock = this;
  // Only disables; adding to an open lock leaves the dialog's sensitivity as it was.
  if (IsLocked()) iDialog->SetSensitivity(ZEPDlgDisable);
}

void ZEPDlgLock::RemoveAssociatedDialog(ZEPDialog* iDialog) {
  // When the first dialog goes, the oldest of the others takes its place, keeping the order of
  // addition.
  if (iDialog && _pFirstAssociated == iDialog) {
    _pFirstAssociated = nullptr;
    if (!_otherAssociated.empty()) {
      _pFirstAssociated = _otherAssociated.front();
      _otherAssociated.erase(_otherAssociated.begin());
    }
  } else {
    _otherAssociated.erase(std::remove(_otherAssociated.begin(), _otherAssociated.end(), iDialog),
                           _otherAssociated.end());
  }
  // The back pointer is cleared only when it points at this lock, so a dialog already moved to
  // another lock keeps it.
  if (iDialog && iDialog->_pGoverningLock == this) iDialog->_pGoverningLock = nullptr;
}

long ZEPDlgLock::GetAssociatedDialogSensitivity(unsigned long& oSensitivity) const {
  oSensitivity = IsLocked() ? ZEPDlgDisable : ZEPDlgEnable;
  return S_OK;
}

void ZEPDlgLock::SetLocked(bool iLocked) {
  _info.SetLocked(iLocked);
  SetIconName(iLocked ? "I_Locked" : "I_Unlocked");
  // Every governed dialog follows the new state, whatever sensitivity it had before.
  ForEachAssociated([iLocked](ZEPDialog* d) { d->SetSensitivity(iLocked ? ZEPDlgDisable : ZEPDlgEnable); });
}

void ZEPDlgLock::DumpState(std::string& ioOut) const {
  if (!IsLocked()) {
    ioOut += " open";
    return;
  }
  ioOut += " LOCKED";
  // Example: a locked setting with lock text "admin" dumps " LOCKED (admin)"; with no text, just "
  // LOCKED".
  if (!_info.GetLockText().empty()) ioOut += " (" + _info.GetLockText() + ")";
}

// ---- repositories ---------------------------------------------------------------------------
namespace {
// One map per repository class, so a setting repository and a preference repository may share a
// name.
template <class R> std::map<std::string, std::unique_ptr<R>>& Registry() {
  static std::map<std::string, std::unique_ptr<R>> registry;
  return registry;
}

// A name given as characters, as the key of a look-up: one string per thread, reused, so that
// looking a long name up allocates nothing. Valid until the next call on the same thread.
const std::string& Key(const char* iName) {
  thread_local std::string key;
  key.assign(iName);
  return key;
}

// The registries of setting and preference repositories work alike.
template <class R> R* Lookup(const char* iName) {
  if (!iName) return nullptr;
  auto& reg = Registry<R>();
  // Key's buffer is reused, so the look-up allocates only when the name outgrows it.
  auto it = reg.find(Key(iName));
  return it == reg.end() ? nullptr : it->second.get();
}

template <class R> R* OpenIn(const std::string& iName) {
  // Makes an empty slot on a missing name, then fills it; an existing repository is answered as it
  // is.
  auto& slot = Registry<R>()[iName];
  if (!slot) slot = std::make_unique<R>(iName);
  return slot.get();
}

// What a repository can keep of a text: UTF-8 without NUL bytes (the files hold JSON strings).
bool IsStorableText(const std::string& iText) {
  // Rejects NUL bytes and malformed UTF-8.
  return iText.find('\0') == std::string::npos && ZEPFirstBadUtf8(iText) == std::string::npos;
}

// Null both for no value and for a value stored as another element type.
template <class T> std::vector<T> const* As(const ZEPSysSettingRepository::Value* v) {
  return v ? std::get_if<std::vector<T>>(v) : nullptr;
}
} // namespace

ZEPSysSettingRepository* ZEPSysSettingRepository::GetRepository(const char* iName, int) {
  return Lookup<ZEPSysSettingRepository>(iName);
}

ZEPSysSettingRepository* ZEPSysSettingRepository::Open(const std::string& iName) {
  return OpenIn<ZEPSysSettingRepository>(iName);
}

// Destroys the repository; pointers obtained before no longer refer to a live object.
void ZEPSysSettingRepository::Close(const std::string& iName) { Registry<ZEPSysSettingRepository>().erase(iName); }
void ZEPSysSettingRepository::CloseAll() { Registry<ZEPSysSettingRepository>().clear(); }

const ZEPSysSettingRepository::Value* ZEPSysSettingRepository::Effective(const std::string& iName) const {
  auto d = _defaults.find(iName);
  // A locked name always shows its default, even when a user value exists; no default gives null.
  if (IsLocked(iName)) return d == _defaults.end() ? nullptr : &d->second;
  auto u = _user.find(iName);
  if (u != _user.end()) return &u->second;
  return d == _defaults.end() ? nullptr : &d->second;
}

template <class T> int ZEPSysSettingRepository::Read(const char* iName, T* oValues, int iCount) const {
  if (!iName || !oValues || iCount <= 0) return 0;
  const std::vector<T>* stored = As<T>(Effective(Key(iName)));
  if (!stored) return 0;
  // Example: three values stored and iCount 2 copy and answer 2; iCount 5 copies and answers 3.
  int n = std::min(iCount, static_cast<int>(stored->size()));
  std::copy(stored->begin(), stored->begin() + n, oValues);
  return n;
}

template <class T> int ZEPSysSettingRepository::Write(const char* iName, const T* iValues, int iCount) {
  if (!iName || !*iName || !iValues || iCount <= 0) return 0;
  const std::string& name = Key(iName);
  // Key's buffer holds the name while Store and NoteWrite take the caller's characters instead.
  if (IsLocked(name)) return 0;
  if constexpr (std::is_floating_point_v<T>) {
    for (int i = 0; i < iCount; ++i)
      if (!std::isfinite(iValues[i])) return 0; // no NaN or infinity ever reaches a store
  }
  // A value of the same kind is changed in place: no vector is made for it.
  auto it = _user.find(name);
  std::vector<T>* old = it == _user.end() ? nullptr : std::get_if<std::vector<T>>(&it->second);
  // A new name, or one stored as another type, goes through Store, which replaces the value of the
  // other type.
  if (!old) return Store(iName, std::vector<T>(iValues, iValues + iCount));
  // Writing the same values again answers success without marking the repository modified.
  if (old->size() == static_cast<std::size_t>(iCount) && std::equal(old->begin(), old->end(), iValues)) return 1;
  old->assign(iValues, iValues + iCount);
  _modified = true;
  NoteWrite(iName);
  return 1;
}

template <class T> int ZEPSysSettingRepository::Store(const char* iName, std::vector<T>&& values) {
  // One search serves both the update and the hinted insertion.
  auto it = _user.lower_bound(iName);
  if (it != _user.end() && it->first == iName) {
    std::vector<T>* old = std::get_if<std::vector<T>>(&it->second);
    // Unchanged values leave the repository unmodified.
    if (old && *old == values) return 1;
    if (old) old->swap(values);
    else it->second = std::move(values);
  } else {
    _user.emplace_hint(it, iName, std::move(values));
  }
  _modified = true;
  NoteWrite(iName);
  return 1;
}

void ZEPSysSettingRepository::NoteWrite(const char* iName) {
  // Past a few dozen names, comparing every value is as quick as looking each one up.
  constexpr std::size_t kKept = 64;
  // Once given up, the list of written names stays unknown until something resets it.
  if (!_writtenKnown) return;
  if (_written.size() < kKept) _written.emplace_back(iName);
  else {
    // The 65th name drops the list and marks it unknown.
    _written.clear();
    _writtenKnown = false;
  }
}

int ZEPSysSettingRepository::ReadAttr(const char* n, double* v, int c) const { return Read(n, v, c); }
int ZEPSysSettingRepository::ReadAttr(const char* n, int* v, int c) const { return Read(n, v, c); }
int ZEPSysSettingRepository::ReadAttr(const char* n, unsigned int* v, int c) const { return Read(n, v, c); }
int ZEPSysSettingRepository::WriteAttr(const char* n, const double* v, int c) { return Write(n, v, c); }
int ZEPSysSettingRepository::WriteAttr(const char* n, const int* v, int c) { return Write(n, v, c); }
int ZEPSysSettingRepository::WriteAttr(const char* n, const unsigned int* v, int c) { return Write(n, v, c); }

int ZEPSysSettingRepository::ReadAttr(const char* iName, std::vector<std::string>& oTexts) const {
  const std::vector<std::string>* stored = iName ? As<std::string>(Effective(Key(iName))) : nullptr;
  // -1 tells a missing name, or one that does not hold texts, apart from an empty list (0).
  if (!stored) return -1;
  oTexts = *stored;
  return static_cast<int>(stored->size());
}

int ZEPSysSettingRepository::WriteAttr(const char* iName, const std::vector<std::string>& iTexts) {
  if (!iName || !*iName || IsLocked(iName)) return 0;
  // One bad text rejects the whole list; nothing is written.
  for (const std::string& text : iTexts)
    if (!IsStorableText(text)) return 0;
  return Store(iName, std::vector<std::string>(iTexts));
}

long ZEPSysSettingRepository::SaveRepository(const char*) {
  if (!_modified) return S_OK;
  long rc = _saveHandler ? _saveHandler(*this) : S_OK;
  // A failing handler leaves the repository modified, so the next save tries again.
  if (SUCCEEDED(rc)) _modified = false;
  return rc;
}

void ZEPSysSettingRepository::SetDefault(const std::string& iName, const Value& iValue) { _defaults[iName] = iValue; }

void ZEPSysSettingRepository::SetLock(const std::string& iName, bool iLocked, const std::string& iText) {
  // Unlocking removes the entry and its text.
  if (iLocked) _locks[iName] = Lock{true, iText};
  else _locks.erase(iName);
}

bool ZEPSysSettingRepository::IsLocked(const std::string& iName) const {
  auto it = _locks.find(iName);
  return it != _locks.end() && it->second.locked;
}

long ZEPSysSettingRepository::GetLockInfo(const std::string& iName, ZEPSettingInfo& oInfo) const {
  auto it = _locks.find(iName);
  bool locked = it != _locks.end() && it->second.locked;
  oInfo.SetLocked(locked);
  // The lock text is emptied when the name is not locked.
  oInfo.SetLockText(locked ? it->second.text : std::string());
  return S_OK;
}

int ZEPSysSettingRepository::ResetAttr(const std::string& iName) {
  if (IsLocked(iName)) return 0;
  // Removing the user value makes the default show again; answers 1 even when there was none to
  // remove.
  if (_user.erase(iName)) {
    _modified = true;
    NoteWrite(iName.c_str());
  }
  return 1;
}

void ZEPSysSettingRepository::SetUserValue(const std::string& iName, const Value& iValue) {
  // Loaded values do not count as written, so the list of written names becomes unknown.
  _writtenKnown = false;
  // Loading gives the names in order: then the value goes at the end without a search.
  if (_user.empty() || _user.rbegin()->first < iName) _user.emplace_hint(_user.end(), iName, iValue);
  else _user[iName] = iValue;
}

void ZEPSysSettingRepository::SetUserValues(std::map<std::string, Value>&& iValues) {
  _writtenKnown = false;
  // Into an empty map the loaded map is swapped in whole; iValues then holds the empty map.
  if (_user.empty()) _user.swap(iValues);
  else
    for (auto& [name, value] : iValues) _user.insert_or_assign(name, std::move(value));
}

ZEPSysPreferenceRepository* ZEPSysPreferenceRepository::GetPreferenceRepository(const char* iName) {
  return Lookup<ZEPSysPreferenceRepository>(iName);
}

ZEPSysPreferenceRepository* ZEPSysPreferenceRepository::Open(const std::string& iName) {
  return OpenIn<ZEPSysPreferenceRepository>(iName);
}

void ZEPSysPreferenceRepository::Close(const std::string& iName) { Registry<ZEPSysPreferenceRepository>().erase(iName); }
void ZEPSysPreferenceRepository::CloseAll() { Registry<ZEPSysPreferenceRepository>().clear(); }
