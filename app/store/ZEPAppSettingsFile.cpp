#include "ZEPAppSettingsFile.h"

#include "ZEPAppAdminFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <map>
#include <set>
#include <tuple>
#include <system_error>
#include <utility>
#include <variant>

#include <cstdio>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zepapp {

namespace {

// Settings files are a few kilobytes; a huge file is a mistake, not something to load.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;

std::string Env(const char* iName) {
  const char* v = std::getenv(iName);
  return v ? v : "";
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  const passwd* pw = ::getpwuid(::getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

// Only regular files are read, and at most kMaxFileSize bytes of them.
bool ReadFile(const std::string& iPath, std::string& oText, bool& oExists, ZEPAppFileError& oError) {
  oError = ZEPAppFileError{iPath, 0, 0, "", true};
  return ReadRegularFile(iPath, kMaxFileSize, oText, oExists, oError.message);
}

// By index of the alternative in ZEPAppValue.
const char* const kTypeNames[] = {"double", "int", "unsigned", "text"};
static_assert(std::size(kTypeNames) == std::variant_size_v<ZEPAppValue>);

// The system-wide administrator's file: the first folder of $XDG_CONFIG_DIRS that has one,
// else where the first folder would hold it.
std::string SystemAdminFile() {
  std::string dirs = Env("XDG_CONFIG_DIRS");
  if (dirs.empty()) dirs = "/etc/xdg";
  std::string first;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    std::size_t to = dirs.find(':', from);
    if (to == std::string::npos) to = dirs.size();
    const std::string dir = dirs.substr(from, to - from);
    from = to + 1;
    if (dir.empty() || dir[0] != '/') continue; // XDG asks to ignore relative folders
    const std::string file = dir + "/" + kAdminFileName;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec))) return file;
    if (first.empty()) first = file;
  }
  return first.empty() ? std::string("/etc/xdg/") + kAdminFileName : first;
}

ZEPSysSettingRepository* Find(ZEPAppRepoKind iKind, const std::string& iName) {
  if (iKind == ZEPAppRepoKind::Setting) return ZEPSysSettingRepository::GetRepository(iName.c_str());
  return ZEPSysPreferenceRepository::GetPreferenceRepository(iName.c_str());
}

const char* SectionName(ZEPAppRepoKind iKind) {
  return iKind == ZEPAppRepoKind::Setting ? "settings" : "preferences";
}

// Whole numbers where numbers with a fraction are expected are taken as such: a file written by
// hand says {"int": 5} or {"double": 5} alike.
ZEPAppValue Widened(const ZEPAppValue& iValue) {
  const auto* ints = std::get_if<std::vector<int>>(&iValue);
  return ints ? ZEPAppValue(std::vector<double>(ints->begin(), ints->end())) : iValue;
}

bool EntryEmpty(const ZEPAppAttrEntry& e) { return !e.value && !e.locked && e.by.empty(); }

} // namespace

ZEPAppSettingsPaths ResolveSettingsPaths(const std::string& iUserOption, const std::string& iAdminOption) {
  ZEPAppSettingsPaths paths;
  paths.user = !iUserOption.empty() ? iUserOption : Env(kSettingsFileEnv);
  if (paths.user.empty()) {
    // XDG asks to ignore a relative XDG_CONFIG_HOME.
    std::string base = Env("XDG_CONFIG_HOME");
    if (base.empty() || base[0] != '/') {
      std::string home = HomeFolder();
      base = home.empty() ? "" : home + "/.config";
    }
    if (!base.empty()) paths.user = base + "/drafting-options/settings.json";
  }
  paths.admin = !iAdminOption.empty() ? iAdminOption : Env(kAdminFileEnv);
  if (paths.admin.empty()) paths.admin = SystemAdminFile();
  return paths;
}

std::string WhyNotReadableByOthers(const std::string& iPath) {
  std::string target, error;
  if (!ResolveLinks(iPath, target, error)) return error;
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) return std::string();
  auto octal = [](mode_t iMode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(iMode & 07777));
    return std::string(text);
  };
  if (!(st.st_mode & S_IROTH))
    return target + " is not readable by other users (mode " + octal(st.st_mode) +
           "): their commands stop until it is (chmod 644 " + target + ")";
  for (fs::path dir = fs::absolute(target).parent_path(); !dir.empty(); dir = dir.parent_path()) {
    if (::stat(dir.c_str(), &st) == 0 && !(st.st_mode & S_IXOTH))
      return "other users cannot enter the folder " + dir.string() + " (mode " + octal(st.st_mode) + ") to read " +
             target + ": their commands stop until they can (chmod 755 " + dir.string() + ")";
    if (dir == dir.root_path()) break;
  }
  return std::string();
}

std::string CurrentUserName() {
  for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
    std::string name = Env(var);
    if (!name.empty()) return name;
  }
  const passwd* pw = ::getpwuid(::geteuid());
  return pw && pw->pw_name ? pw->pw_name : "uid " + std::to_string(::geteuid());
}

// ---- the store --------------------------------------------------------------------------------
struct ZEPAppSettingsFile::Impl : std::enable_shared_from_this<Impl> {
  using RepoKey = std::pair<ZEPAppRepoKind, std::string>;
  using AttrKey = std::tuple<ZEPAppRepoKind, std::string, std::string>;

  // One settings file as last read or written.
  struct File {
    std::string path;
    ZEPAppSettingsDoc doc;
    std::string bytes; // what the file holds
    // Whether doc holds what bytes say. A sound user's file is loaded without a document
    // (its values go straight to the repositories); Doc() reads one when it is needed.
    bool parsed = true;
    bool onDisk = false;
    std::optional<ZEPAppFileError> fault; // set when it could not be read: never written then
    std::set<AttrKey> unusable;           // values reported and not applied
    std::set<AttrKey> widened;            // whole numbers applied as the doubles expected
    // Where each attribute of doc lies in bytes, when bytes were written from doc by this run
    // (empty otherwise): a save then rewrites only the entries it changes.
    ZEPAppTextLayout layout;
    // Where each attribute lies in bytes, when bytes were read quickly (empty otherwise): a save
    // of a few of them finds them there rather than reading the text again.
    ZEPAppEntryPlaces places;
  };

  std::shared_ptr<ZEPAppFileOps> ops;
  File user, admin;
  // The drop-in policy files beside the administrator's file, read after it in name order, and
  // what all of them say together; a fault of the whole (a drop-in folder that cannot be
  // listed, two files locking one setting at different values) is kept apart.
  std::vector<File> dropins;
  ZEPAppPolicy policy;
  std::optional<ZEPAppFileError> policyFault;
  std::string adminWhere; // absolute path shown in lock texts
  std::vector<ZEPAppFileError> loadErrors, loadWarnings;
  std::string lastError;
  std::set<RepoKey> bound;
  std::shared_ptr<const ZEPAppRuleBook> rules; // null: no rule
  // Which administrators' policy the user's file was last checked with (its locks decide what
  // of it is used): counted up at each change of the policy.
  int policyVersion = 0, checkedPolicy = -1;
  int lockTimeoutMs = kLockTimeoutMs;
  // The values of the user's file a quick load read, until each repository takes its own.
  ZEPAppSettingsValues loaded;
  std::set<RepoKey> handedOut; // repositories of `loaded` whose values have gone to the repository
  // What each repository was given from the user's file, and attributes reset since: a save
  // writes only what differs from it, over what the file holds then. That is the usable values
  // of the user's document, until the document is read again with something another process
  // wrote: just before, what the repositories were given is copied here (rarely), and the
  // document no longer tells it.
  std::map<RepoKey, std::map<std::string, ZEPAppValue>> baseline;
  std::map<RepoKey, std::set<std::string>> erased;
  // Whether `loaded` names every repository of the user's file as it is now (a quick load,
  // and the bytes not replaced since): a repository it does not name has nothing in the file.
  bool quickLoad = false;

  long Fail(std::string iWhy) {
    lastError = std::move(iWhy);
    return E_FAIL;
  }

  std::string LockText(const std::string& iWho) const { return LockText(iWho, nullptr); }
  // iFrom: the file holding the lock (a drop-in's path); the administrator's file when null.
  std::string LockText(const std::string& iWho, const std::string* iFrom) const {
    std::string where = adminWhere;
    if (iFrom && *iFrom != admin.path) {
      std::error_code ec;
      where = fs::absolute(*iFrom, ec).lexically_normal().string();
      if (where.empty()) where = *iFrom;
    }
    return "Locked by " + (iWho.empty() ? std::string("an administrator") : iWho) + " in " + where;
  }

  // The first fault of the administrator's files; null when all of them could be read.
  const ZEPAppFileError* PolicyFault() const {
    if (admin.fault) return &*admin.fault;
    for (const File& f : dropins)
      if (f.fault) return &*f.fault;
    return policyFault ? &*policyFault : nullptr;
  }

  // What of one administrator's file applies: an entry that cannot be used keeps its lock only.
  static ZEPAppPolicyFile PolicyPart(const File& iFile, const ZEPAppSettingsDoc& iDoc) {
    ZEPAppPolicyFile part{iFile.path, iFile.bytes, iDoc};
    for (const auto& [kind, repo, attr] : iFile.widened) {
      ZEPAppAttrEntry& entry = part.doc.Of(kind)[repo][attr];
      if (entry.value) entry.value = Widened(*entry.value);
    }
    for (const auto& [kind, repo, attr] : iFile.unusable) {
      auto& entries = part.doc.Of(kind)[repo];
      auto it = entries.find(attr);
      if (it == entries.end()) continue;
      if (it->second.locked) it->second.value.reset();
      else entries.erase(it);
    }
    return part;
  }

  // Merges the administrator's file (iAdminDoc: as it is, or as an edit would leave it) with its
  // drop-ins into oPolicy; answers the conflicts.
  std::vector<ZEPAppFileError> MergeFiles(const ZEPAppSettingsDoc& iAdminDoc, ZEPAppPolicy& oPolicy) const {
    std::vector<ZEPAppPolicyFile> parts;
    parts.reserve(dropins.size() + 1);
    if (!admin.path.empty()) parts.push_back(PolicyPart(admin, iAdminDoc));
    for (const File& f : dropins) parts.push_back(PolicyPart(f, f.doc));
    std::vector<const ZEPAppPolicyFile*> order;
    for (const ZEPAppPolicyFile& p : parts) order.push_back(&p);
    return MergePolicy(order, oPolicy);
  }

  // Reads the drop-ins of the administrator's file and merges them with it; their faults go
  // with the administrator's (locks fail closed).
  void LoadPolicy() {
    ++policyVersion;
    dropins.clear();
    policyFault.reset();
    std::vector<std::string> paths;
    std::string error;
    if (!admin.path.empty() && !DropInFiles(admin.path, paths, error)) {
      policyFault = ZEPAppFileError{DropInFolder(admin.path), 0, 0, error, true};
      loadErrors.push_back(*policyFault);
    }
    dropins.resize(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      File& f = dropins[i];
      f.path = paths[i];
      std::vector<ZEPAppFileError> faults;
      const bool read = ReadInto(f, true, faults);
      loadErrors.insert(loadErrors.end(), faults.begin(), faults.end());
      if (!read) continue;
      std::vector<ZEPAppFileError> found = CheckValues(f, true, f.doc);
      loadErrors.insert(loadErrors.end(), found.begin(), found.end());
    }
    std::vector<ZEPAppFileError> conflicts = MergeFiles(admin.doc, policy);
    if (!conflicts.empty() && !policyFault) policyFault = conflicts.front();
    loadErrors.insert(loadErrors.end(), conflicts.begin(), conflicts.end());
  }

  const ZEPAppAttrEntry* AdminEntry(ZEPAppRepoKind iKind, const std::string& iRepo, const std::string& iAttr) const {
    const auto& repos = admin.doc.Of(iKind);
    auto repo = repos.find(iRepo);
    if (repo == repos.end()) return nullptr;
    auto it = repo->second.find(iAttr);
    return it == repo->second.end() ? nullptr : &it->second;
  }

  const ZEPAppAttrRule* RuleOf(ZEPAppRepoKind iKind, const std::string& iRepo, const std::string& iAttr) const {
    return rules ? rules->Find(iKind, iRepo, iAttr) : nullptr;
  }

  // Why iValue cannot be the value of the attribute; empty when it can.
  std::string Verdict(const ZEPAppAttrRule& iRule, const ZEPAppValue& iValue) const {
    if (iValue.index() == 1 && iRule.type == 0) return Verdict(iRule, Widened(iValue));
    if (iValue.index() != iRule.type && iRule.type < std::size(kTypeNames))
      return std::string("holds \"") + kTypeNames[iValue.index()] + "\" values, expected \"" +
             kTypeNames[iRule.type] + "\"";
    const std::size_t n = std::visit([](const auto& v) { return v.size(); }, iValue);
    if (n != iRule.count && iRule.count != kAnyCount)
      return "holds " + std::to_string(n) + (n == 1 ? " value" : " values") + ", expected " +
             std::to_string(iRule.count);
    return iRule.check ? iRule.check(iValue) : std::string();
  }

  static const ZEPAppValue* ValueOf(const ZEPAppAttrEntry& iEntry) { return iEntry.value ? &*iEntry.value : nullptr; }
  static const ZEPAppValue* ValueOf(const ZEPAppValue& iValue) { return &iValue; }
  static bool LockedIn(const ZEPAppAttrEntry& iEntry) { return iEntry.locked; }
  static bool LockedIn(const ZEPAppValue&) { return false; }

  // Checks what a file that parsed holds (iDoc: its document, or the values a quick load read)
  // against the rules and the locks, notes the values not to apply and answers what it found,
  // in text order.
  template <class Doc> std::vector<ZEPAppFileError> CheckValues(File& ioFile, bool iAdmin, const Doc& iDoc) {
    ioFile.unusable.clear();
    ioFile.widened.clear();
    if (&ioFile == &user) checkedPolicy = policyVersion;
    std::vector<ZEPAppPlacedMessage> found;
    for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference}) {
      const char* section = kind == ZEPAppRepoKind::Setting ? "settings" : "preferences";
      for (const auto& [repo, entries] : iDoc.Of(kind)) {
        // Looked up once per repository; the messages are built only for what is reported.
        const bool isRuled = rules && rules->Names(kind, repo);
        const ZEPAppRepoEntries* admins = nullptr;
        if (!iAdmin)
          if (auto a = policy.doc.Of(kind).find(repo); a != policy.doc.Of(kind).end()) admins = &a->second;
        if (!isRuled && !admins) continue; // nothing to hold the values to
        for (const auto& [attr, entry] : entries) {
          const ZEPAppAttrRule* rule = isRuled ? RuleOf(kind, repo, attr) : nullptr;
          if (isRuled && !rule) {
            found.push_back({JsonPointer({section, repo, attr}), true,
                             std::string(section) + "/" + repo + "/" + attr + ": unknown attribute; nothing reads it" +
                                 (iAdmin ? ", so neither its value nor its lock applies" : "")});
            ioFile.unusable.insert({kind, repo, attr});
            continue;
          }
          const ZEPAppValue* value = ValueOf(entry);
          if (!value) continue;
          std::string why = rule ? Verdict(*rule, *value) : std::string();
          const ZEPAppAttrEntry* byAdmin = nullptr;
          if (admins)
            if (auto a = admins->find(attr); a != admins->end()) byAdmin = &a->second;
          if (why.empty() && byAdmin && byAdmin->locked) {
            // The user's own choice under a lock: not a fault, not applied; it stays in the
            // file and applies again once the lock is lifted.
            ioFile.unusable.insert({kind, repo, attr});
            continue;
          }
          if (!why.empty())
            why += iAdmin ? (LockedIn(entry) ? "; the lock holds at the application's default" : "; not used")
                          : (byAdmin && byAdmin->value ? "; the administrator's value is used instead"
                                                       : "; the default is used instead");
          if (why.empty()) {
            if (value->index() == 1 && rule && rule->type == 0)
              ioFile.widened.insert({kind, repo, attr});
            continue;
          }
          found.push_back({JsonPointer({section, repo, attr, kTypeNames[value->index()]}), false,
                           std::string(section) + "/" + repo + "/" + attr + ": " + why});
          ioFile.unusable.insert({kind, repo, attr});
        }
      }
    }
    std::vector<ZEPAppFileError> placed = PlaceMessages(ioFile.bytes, ioFile.path, found);
    std::stable_sort(placed.begin(), placed.end(), [](const ZEPAppFileError& a, const ZEPAppFileError& b) {
      return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    // For the administrator's file these are faults: a lock must not silently vanish.
    if (iAdmin && !placed.empty() && !ioFile.fault) ioFile.fault = placed.front();
    return placed;
  }

  // The document of a file, read from its bytes the first time it is needed after a quick
  // load. Those bytes read soundly once; should they not now, the file is treated as faulty
  // (never written) rather than as empty.
  ZEPAppSettingsDoc& Doc(File& ioFile) {
    if (ioFile.parsed) return ioFile.doc;
    ioFile.parsed = true;
    std::vector<ZEPAppFileError> faults = ParseSettingsText(ioFile.bytes, ioFile.path, &ioFile == &admin, ioFile.doc);
    if (!faults.empty() && !ioFile.fault) ioFile.fault = faults.front();
    return ioFile.doc;
  }

  // Whether an attribute of the user's document was left out of its repository.
  bool Unusable(const RepoKey& iRepo, const std::string& iAttr) const {
    return !user.unusable.empty() && user.unusable.count({iRepo.first, iRepo.second, iAttr}) != 0;
  }

  // Before the user's document is replaced by what another process wrote: what each
  // repository was given is kept apart.
  void KeepBaselines() {
    for (const RepoKey& key : bound) {
      if (baseline.count(key)) continue;
      std::map<std::string, ZEPAppValue>& kept = baseline[key];
      const auto& repos = Doc(user).Of(key.first);
      auto it = repos.find(key.second);
      if (it == repos.end()) continue;
      for (const auto& [attr, entry] : it->second)
        if (entry.value && !Unusable(key, attr))
          kept.emplace_hint(kept.end(), attr,
                            user.widened.count({key.first, key.second, attr}) ? Widened(*entry.value) : *entry.value);
    }
  }

  // Reads and parses one file into ioFile. False with the faults when it could not be read.
  // oValues (loading the user's file): a sound file's values go there, without a document.
  bool ReadInto(File& ioFile, bool iAdmin, std::vector<ZEPAppFileError>& oFaults,
                ZEPAppSettingsValues* oValues = nullptr, bool* oUnchanged = nullptr) {
    if (oUnchanged) *oUnchanged = false;
    // The bytes this run read or wrote last, still there (a save under the lock when no one else
    // wrote meanwhile): compared as they are read, nothing to keep or parse.
    if (oUnchanged && ioFile.onDisk && !ioFile.fault && ioFile.bytes.size() <= kMaxFileSize &&
        RegularFileHolds(ioFile.path, ioFile.bytes)) {
      *oUnchanged = true;
      return true;
    }
    try {
      ZEPAppFileError err;
      std::string bytes;
      bool onDisk = false;
      const bool read = ReadFile(ioFile.path, bytes, onDisk, err);
      // The bytes this run read or wrote last, read again (a save under the lock when no one
      // else wrote meanwhile): the content is the same, there is nothing to parse.
      if (read && onDisk && ioFile.onDisk && !ioFile.fault && bytes == ioFile.bytes) {
        if (oUnchanged) *oUnchanged = true;
        return true;
      }
      if (&ioFile == &user) {
        KeepBaselines();
        quickLoad = false;
      }
      ioFile.doc = ZEPAppSettingsDoc();
      ioFile.layout.clear();
      ioFile.places.clear();
      ioFile.parsed = true;
      ioFile.bytes = std::move(bytes);
      ioFile.onDisk = onDisk;
      ioFile.fault.reset();
      if (!read) {
        oFaults.push_back(err);
      } else if (oValues && ReadSettingsValues(ioFile.bytes, *oValues, &ioFile.places)) {
        ioFile.parsed = false;
        quickLoad = true;
      } else {
        if (oValues) *oValues = ZEPAppSettingsValues();
        std::vector<ZEPAppFileError> faults = ParseSettingsText(ioFile.bytes, ioFile.path, iAdmin, ioFile.doc);
        oFaults.insert(oFaults.end(), faults.begin(), faults.end());
      }
    } catch (const std::exception& ex) { // out of memory and the like: still a report, not a crash
      ioFile.doc = ZEPAppSettingsDoc();
      ioFile.layout.clear();
      ioFile.places.clear();
      ioFile.parsed = true;
      ioFile.bytes.clear();
      if (oValues) *oValues = ZEPAppSettingsValues();
      oFaults.push_back(ZEPAppFileError{ioFile.path, 0, 0, std::string("cannot be read: ") + ex.what(), true});
    }
    if (oFaults.empty()) return true;
    ioFile.fault = oFaults.front();
    // A faulty user's file contributes nothing rather than half of itself; the readable part of
    // an administrator's file keeps its locks.
    if (!iAdmin) {
      ioFile.doc = ZEPAppSettingsDoc();
      ioFile.layout.clear();
    }
    return false;
  }

  void LoadFile(File& ioFile, bool iAdmin) {
    if (ioFile.path.empty()) return;
    std::vector<ZEPAppFileError> faults;
    const bool read = ReadInto(ioFile, iAdmin, faults, iAdmin ? nullptr : &loaded);
    loadErrors.insert(loadErrors.end(), faults.begin(), faults.end());
    if (!read && !iAdmin) return;
    std::vector<ZEPAppFileError> found;
    if (ioFile.parsed) {
      found = CheckValues(ioFile, iAdmin, ioFile.doc);
    } else {
      found = CheckValues(ioFile, iAdmin, loaded);
      for (const auto& [kind, repo, attr] : ioFile.unusable) loaded.Of(kind)[repo].erase(attr);
      for (const auto& [kind, repo, attr] : ioFile.widened) {
        ZEPAppValue& value = loaded.Of(kind)[repo][attr];
        value = Widened(value);
      }
    }
    auto& out = iAdmin ? loadErrors : loadWarnings; // the user's file: warnings, the default shows
    out.insert(out.end(), found.begin(), found.end());
  }

  // Puts the files' content for one repository into it.
  void Apply(ZEPAppRepoKind iKind, ZEPSysSettingRepository& ioRepo) {
    const RepoKey key{iKind, ioRepo.GetName()};
    baseline.erase(key); // what it is given is the user's document's usable values again
    // Given to an empty repository, the values are what it holds: from here on its writes tell
    // what changed. Merged into values it held, they are not.
    const bool holdsGiven = ioRepo.UserValues().empty();
    auto& staged = loaded.Of(iKind);
    auto it = staged.find(key.second);
    if (it != staged.end() && !handedOut.count(key)) { // from a quick load: moved, not copied
      ioRepo.SetUserValues(std::move(it->second));
      handedOut.insert(key);
    } else if (!quickLoad || it != staged.end()) { // else the file has nothing for it
      const auto& users = Doc(user).Of(iKind);
      if (auto repo = users.find(key.second); repo != users.end())
        for (const auto& [attr, entry] : repo->second) // in order: each insertion goes at the end
          if (entry.value && !Unusable(key, attr))
            ioRepo.SetUserValue(attr, user.widened.count({iKind, key.second, attr}) ? Widened(*entry.value)
                                                                                    : *entry.value);
    }
    // A whole number taken as a double is not a change of it: what the repository was given is
    // kept apart, so that saves compare with the double rather than with the file's number.
    if (!user.widened.empty()) {
      auto w = user.widened.lower_bound({iKind, key.second, std::string()});
      if (w != user.widened.end() && std::get<0>(*w) == iKind && std::get<1>(*w) == key.second)
        baseline[key] = ioRepo.UserValues();
    }
    ioRepo.ForgetWrites(holdsGiven);
    const auto& admins = policy.doc.Of(iKind); // what can be used of every administrator's file
    if (auto it = admins.find(ioRepo.GetName()); it != admins.end())
      for (const auto& [attr, entry] : it->second)
        ApplyAdmin(ioRepo, attr, entry, policy.From(iKind, ioRepo.GetName(), attr));
  }

  void ApplyAdmin(ZEPSysSettingRepository& ioRepo, const std::string& iAttr, const ZEPAppAttrEntry& iEntry,
                  const std::string* iFrom = nullptr) {
    if (iEntry.value) ioRepo.SetDefault(iAttr, *iEntry.value);
    ioRepo.SetLock(iAttr, iEntry.locked, iEntry.locked ? LockText(iEntry.by, iFrom) : std::string());
  }

  ZEPSysSettingRepository* Bind(ZEPAppRepoKind iKind, const std::string& iName, bool iForceApply) {
    ZEPSysSettingRepository* repo = Find(iKind, iName);
    const bool fresh = repo == nullptr;
    if (fresh) {
      if (iKind == ZEPAppRepoKind::Setting) repo = ZEPSysSettingRepository::Open(iName);
      else repo = ZEPSysPreferenceRepository::Open(iName);
    }
    if (fresh || iForceApply) Apply(iKind, *repo);
    std::weak_ptr<Impl> self = weak_from_this();
    repo->SetSaveHandler([self, iKind](ZEPSysSettingRepository& r) -> long {
      std::shared_ptr<Impl> impl = self.lock();
      return impl ? impl->SaveUser(iKind, r) : E_FAIL;
    });
    bound.emplace(iKind, iName);
    return repo;
  }

  // Writes are refused while the administrator's file cannot be trusted.
  bool AdminTrusted() {
    const ZEPAppFileError* fault = PolicyFault();
    if (!fault) return true;
    Fail("nothing is written while the administrator's file cannot be read (" + fault->Text() +
         "): its locks would not be sure to hold; have it corrected");
    return false;
  }

  // Locks the file, then reads it again: what other processes saved meanwhile is kept.
  // oQuick (the user's file): set when the file holds what a quick load of this run read, still
  // without a document, checked when it was read (its checks hold); the document is then not read.
  bool LockAndReread(File& ioFile, bool iAdmin, ZEPAppFileLock& oLock, bool* oQuick = nullptr) {
    std::string target, err;
    if (!ResolveLinks(ioFile.path, target, err) ||
        !oLock.Acquire(target, lockTimeoutMs, err, iAdmin ? kPublicFolderMode : -1)) {
      Fail(err);
      return false;
    }
    RemoveStaleTemporaries(target);
    std::vector<ZEPAppFileError> faults;
    bool unchanged = false;
    if (!ReadInto(ioFile, iAdmin, faults, nullptr, &unchanged)) {
      Fail(ioFile.path + " is not changed because it could not be read (" + faults.front().Text() +
           "); correct or remove it");
      return false;
    }
    if (oQuick) *oQuick = unchanged && !ioFile.parsed && checkedPolicy == policyVersion;
    if (oQuick && *oQuick) return true;
    const std::vector<ZEPAppFileError> found = CheckValues(ioFile, iAdmin, Doc(ioFile));
    if (iAdmin && !found.empty()) {
      Fail(ioFile.path + " is not changed because it holds a fault (" + found.front().Text() + "); correct it first");
      return false;
    }
    return true;
  }

  // One attribute a save changes: its new value, or null to remove it.
  struct Change {
    std::string name;
    const ZEPAppValue* value;
  };

  // The save handler: the attributes of this repository changed by this run, written over what
  // the file holds now.
  long SaveUser(ZEPAppRepoKind iKind, ZEPSysSettingRepository& iRepo) {
    lastError.clear();
    if (user.path.empty())
      return Fail("the settings cannot be saved: no settings file is known (set HOME, XDG_CONFIG_HOME or " +
                  std::string(kSettingsFileEnv) + ")");
    if (user.fault)
      return Fail(user.path + " is not saved because it could not be read (" + user.fault->Text() +
                  "); correct or remove it");
    if (!AdminTrusted()) return E_FAIL;
    const RepoKey key{iKind, iRepo.GetName()};
    // Without a document, the names written are taken as the changes; they are told exactly
    // once a document is read (the file changed meanwhile, or the text is not enough).
    const bool guessed = !user.parsed && iRepo.Written() && !baseline.count(key);
    std::vector<Change> changes = ChangesOf(key, iRepo);
    if (user.fault) return Fail(user.path + " is not saved because it could not be read again (" +
                                user.fault->Text() + ")");
    if (changes.empty()) {
      if (iRepo.Written()) iRepo.ForgetWrites(); // written back as they were: nothing differs
      return S_OK;
    }

    // Should another process have written the file meanwhile, what the repository was given
    // is kept apart as its document is replaced: the changes stay what they are.
    ZEPAppFileLock lock;
    bool quick = false;
    if (!LockAndReread(user, false, lock, &quick)) return E_FAIL;
    if (quick) {
      // A file read without a document and unchanged since: new values of attributes it holds
      // replace their objects in the text, which is not read into a document for so little.
      bool replaced = false;
      if (long rc = ReplaceInText(iKind, iRepo.GetName(), changes, replaced); FAILED(rc) || replaced) {
        if (SUCCEEDED(rc)) Saved(key, iRepo, changes);
        return rc;
      }
      CheckValues(user, false, Doc(user));
    }
    if (guessed) {
      changes = ChangesOf(key, iRepo);
      if (changes.empty()) {
        if (iRepo.Written()) iRepo.ForgetWrites();
        return S_OK;
      }
    }
    // The changes go into the file's content in place.
    auto& repos = user.doc.Of(iKind);
    auto repo = repos.find(iRepo.GetName());
    if (repo == repos.end()) repo = repos.emplace(iRepo.GetName(), ZEPAppRepoEntries()).first;
    ZEPAppRepoEntries& entries = repo->second;
    // Values replaced where they are can be rewritten in the text where they are; an attribute
    // added or removed moves everything after it.
    bool inPlace = true;
    std::vector<ZEPAppEntryRef> rewritten;
    rewritten.reserve(changes.size());
    ForEachPlace(entries, changes, [&](ZEPAppRepoEntries::iterator& ioAt, const Change& c) {
      const bool there = ioAt != entries.end() && ioAt->first == c.name;
      if (c.value) {
        if (!there) {
          ioAt = entries.emplace_hint(ioAt, c.name, ZEPAppAttrEntry());
          inPlace = false;
        }
        ioAt->second.value = *c.value; // a value of the same kind and count keeps its storage
        rewritten.push_back({iKind, repo->first, ioAt->first, ioAt->second});
        ++ioAt;
      } else if (there) {
        ioAt = entries.erase(ioAt);
        inPlace = false;
      }
    });
    if (entries.empty()) repos.erase(repo);
    if (long rc = WriteDoc(user, false, inPlace ? &rewritten : nullptr); FAILED(rc)) {
      // The file holds what it held: its document is read from those bytes again when needed.
      user.doc = ZEPAppSettingsDoc();
      user.layout.clear();
      user.parsed = false;
      return rc;
    }
    Saved(key, iRepo, changes);
    return S_OK;
  }

  // What the repository was given becomes what it holds: the file says so now, a value once
  // left out included; a baseline kept apart follows the same changes.
  void Saved(const RepoKey& key, ZEPSysSettingRepository& iRepo, const std::vector<Change>& changes) {
    if (auto kept = baseline.find(key); kept != baseline.end()) {
      std::map<std::string, ZEPAppValue>& before = kept->second;
      ForEachPlace(before, changes, [&](std::map<std::string, ZEPAppValue>::iterator& ioAt, const Change& c) {
        const bool there = ioAt != before.end() && ioAt->first == c.name;
        if (c.value) {
          if (there) ioAt->second = *c.value;
          else ioAt = before.emplace_hint(ioAt, c.name, *c.value);
          ++ioAt;
        } else if (there) ioAt = before.erase(ioAt);
      });
    }
    if (!user.unusable.empty())
      for (const Change& c : changes) user.unusable.erase({key.first, key.second, c.name});
    erased[key].clear();
    if (iRepo.Written()) iRepo.ForgetWrites(); // it holds what it was given again
  }

  // The changes, new values all, written into the text of the user's file where their
  // attributes are (a few of them: each is looked for in the text). oReplaced false, and
  // nothing written, when one is a removal or an attribute the file does not hold.
  long ReplaceInText(ZEPAppRepoKind iKind, const std::string& iRepo, const std::vector<Change>& iChanges,
                     bool& oReplaced) {
    oReplaced = false;
    if (iChanges.size() > 8) return S_OK;
    std::vector<ZEPAppAttrEntry> entries(iChanges.size());
    std::vector<ZEPAppEntryRef> refs;
    refs.reserve(iChanges.size());
    for (std::size_t i = 0; i < iChanges.size(); ++i) {
      if (!iChanges[i].value) return S_OK;
      entries[i].value = *iChanges[i].value;
      refs.push_back({iKind, iRepo, iChanges[i].name, entries[i]});
    }
    std::string text, err;
    if (!ReplaceEntriesInText(user.bytes, refs, false, text, &user.places)) return S_OK;
    oReplaced = true;
    if (text == user.bytes) return S_OK; // written back as they were
    if (FAILED(WriteFileAtomically(*ops, user.path, text, err))) return Fail(err);
    user.places.clear(); // they were of the text replaced
    user.bytes = std::move(text);
    quickLoad = false; // what was loaded no longer names every repository of the file
    return S_OK;
  }

  // What this run changed in a repository since it was given the file's values.
  std::vector<Change> ChangesOf(const RepoKey& iKey, const ZEPSysSettingRepository& iRepo) {
    const std::map<std::string, ZEPAppValue>& now = iRepo.UserValues();
    const std::set<std::string>& reset = erased[iKey];
    const std::vector<std::string>* written = iRepo.Written();
    if (auto kept = baseline.find(iKey); kept != baseline.end())
      return Changes(kept->second, [](const auto& e) { return &e.second; }, now, reset, written);
    if (written && !user.parsed && !user.fault) {
      // The file was read without a document: rather than reading one to compare with, each
      // name written or reset counts as changed (a value written back as it was is written
      // as it was).
      std::vector<std::string> names(*written);
      names.insert(names.end(), reset.begin(), reset.end());
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      std::vector<Change> changes;
      changes.reserve(names.size());
      for (const std::string& name : names) {
        auto n = now.find(name);
        changes.push_back({name, n == now.end() ? nullptr : &n->second});
      }
      return changes;
    }
    static const ZEPAppRepoEntries kNothing;
    const auto& repos = Doc(user).Of(iKey.first);
    auto repo = repos.find(iKey.second);
    return Changes(repo == repos.end() ? kNothing : repo->second,
                   [&](const auto& e) { return e.second.value && !Unusable(iKey, e.first) ? &*e.second.value : nullptr; },
                   now, reset, written);
  }

  // What differs between what the repository was given (the elements of iBefore that iGiven
  // answers a value for) and what it holds now, and what was reset since, in name order. One
  // pass over both (they are ordered alike), or, when iWritten lists every name written since
  // the repository held what it was given, a look at those names only.
  template <class Before, class Given>
  static std::vector<Change> Changes(const Before& iBefore, Given iGiven, const std::map<std::string, ZEPAppValue>& iNow,
                                     const std::set<std::string>& iErased, const std::vector<std::string>* iWritten) {
    std::vector<Change> changes;
    if (iWritten) {
      std::vector<std::string> names(*iWritten);
      names.insert(names.end(), iErased.begin(), iErased.end());
      std::sort(names.begin(), names.end());
      names.erase(std::unique(names.begin(), names.end()), names.end());
      for (const std::string& name : names) {
        auto b = iBefore.find(name);
        const ZEPAppValue* given = b == iBefore.end() ? nullptr : iGiven(*b);
        auto n = iNow.find(name);
        if (n != iNow.end() ? !given || !(*given == n->second) : given || iErased.count(name))
          changes.push_back({name, n == iNow.end() ? nullptr : &n->second});
      }
      return changes;
    }
    auto b = iBefore.begin();
    auto n = iNow.begin();
    for (;;) {
      while (b != iBefore.end() && !iGiven(*b)) ++b;
      if (b == iBefore.end() && n == iNow.end()) break;
      const int order = b == iBefore.end() ? 1 : n == iNow.end() ? -1 : b->first.compare(n->first);
      if (order > 0) { // new since
        changes.push_back({n->first, &n->second});
        ++n;
      } else if (order < 0) { // gone since
        changes.push_back({b->first, nullptr});
        ++b;
      } else {
        if (!(*iGiven(*b) == n->second)) changes.push_back({n->first, &n->second});
        ++b;
        ++n;
      }
    }
    bool added = false;
    for (const std::string& attr : iErased) {
      auto given = iBefore.find(attr);
      if (!iNow.count(attr) && (given == iBefore.end() || !iGiven(*given))) {
        changes.push_back({attr, nullptr});
        added = true;
      }
    }
    if (added)
      std::sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) { return x.name < y.name; });
    return changes;
  }

  // Calls iVisit(at, change) for each change in order, at the first element of ioMap not
  // before the change's name: a search each for a few changes, one walk for many.
  template <class Map, class Visit>
  static void ForEachPlace(Map& ioMap, const std::vector<Change>& iChanges, Visit iVisit) {
    const bool walk = iChanges.size() * 16 > ioMap.size();
    auto at = ioMap.begin();
    for (const Change& c : iChanges) {
      if (walk)
        while (at != ioMap.end() && at->first < c.name) ++at;
      else at = ioMap.lower_bound(c.name);
      iVisit(at, c);
    }
  }

  // Writes what ioFile.doc holds. iChanged: when only those entries changed, and in place,
  // since ioFile.bytes were written from the document, only they are written again in the text.
  long WriteDoc(File& ioFile, bool iAdmin, const std::vector<ZEPAppEntryRef>* iChanged = nullptr) {
    std::string text, err;
    // Moved to where the entries lie in text; given up should the write fail.
    if (!(iChanged && !ioFile.layout.empty() && ioFile.onDisk &&
          UpdateSettingsText(ioFile.bytes, ioFile.layout, *iChanged, iAdmin, text)) &&
        !FormatSettingsText(ioFile.doc, iAdmin, text, err, &ioFile.layout)) {
      ioFile.layout.clear();
      return Fail(ioFile.path + ": " + err);
    }
    if (!(ioFile.onDisk && text == ioFile.bytes)) {
      if (FAILED(WriteFileAtomically(*ops, ioFile.path, text, err, &ioFile == &admin ? kPublicFileMode : -1))) {
        ioFile.layout.clear();
        return Fail(err);
      }
      ioFile.places.clear(); // they were of the text replaced
      ioFile.bytes = std::move(text);
      ioFile.onDisk = true;
      if (&ioFile == &user) quickLoad = false;
    }
    return S_OK;
  }

  long Write(File& ioFile, ZEPAppSettingsDoc&& iNext, bool iAdmin) {
    std::swap(ioFile.doc, iNext);
    const long rc = WriteDoc(ioFile, iAdmin);
    if (FAILED(rc)) std::swap(ioFile.doc, iNext);
    return rc;
  }

  // What one edit does to its entry: S_OK when it changes it, 1 when there is nothing to do.
  long Edit(const ZEPAppAdminEdit& iEdit, ZEPAppAttrEntry& ioEntry, const ZEPSysSettingRepository& iRepo,
            const std::string& iWho) {
    switch (iEdit.action) {
    case ZEPAppAdminAction::Lock:
      if (iEdit.value) ioEntry.value = *iEdit.value;
      else if (const ZEPAppValue* now = iRepo.Effective(iEdit.attribute)) ioEntry.value = *now;
      ioEntry.locked = true;
      ioEntry.by = iWho;
      return S_OK;
    case ZEPAppAdminAction::Unlock: // whether it is locked is decided on the file as read under its lock
      if (!ioEntry.locked) return 1;
      ioEntry.locked = false;
      ioEntry.by.clear();
      return S_OK;
    case ZEPAppAdminAction::Default:
      if (ioEntry.locked) {
        Fail(iEdit.attribute + " is locked: a default does not change a locked value; lock it again at the new "
                               "value, or unlock it first");
        return kAdminLockedRefusal;
      }
      ioEntry.value = *iEdit.value;
      return S_OK;
    case ZEPAppAdminAction::RemoveDefault:
      if (ioEntry.locked) {
        Fail(iEdit.attribute + " is locked: unlock it first (its value then stays as a default)");
        return kAdminLockedRefusal;
      }
      if (!ioEntry.value) return 1;
      ioEntry.value.reset();
      return S_OK;
    }
    return Fail("unknown change of the administrator's file");
  }

  // Changes entries of the administrator's file, writes it once, then shows them in the
  // repositories. Nothing is written unless every edit can be made.
  long EditAdmin(const std::vector<ZEPAppAdminEdit>& iEdits) {
    lastError.clear();
    for (const ZEPAppAdminEdit& e : iEdits) {
      if (e.repository.empty() || e.attribute.empty()) return Fail("a repository and an attribute name are needed");
      if (e.action == ZEPAppAdminAction::Default && !e.value) return Fail(e.attribute + ": a default needs a value");
      if (e.value && !IsFinite(*e.value)) return Fail(e.attribute + ": NaN and infinities cannot be stored");
      if (std::string why = e.value ? Unstorable(*e.value) : std::string(); !why.empty())
        return Fail(e.attribute + ": " + why);
    }
    if (admin.path.empty())
      return Fail("no administrator's file: give --admin FILE or set " + std::string(kAdminFileEnv));
    if (admin.fault)
      return Fail(admin.path + " is not changed because it could not be read (" + admin.fault->Text() +
                  "); correct it first");
    if (const ZEPAppFileError* fault = PolicyFault())
      return Fail(admin.path + " is not changed while a drop-in policy file holds a fault (" + fault->Text() +
                  "); correct it first");
    // A lock a drop-in holds is changed in that file, which this command does not write.
    for (const ZEPAppAdminEdit& e : iEdits)
      if (e.action == ZEPAppAdminAction::Unlock || e.action == ZEPAppAdminAction::RemoveDefault)
        for (const File& f : dropins) {
          const auto& repos = f.doc.Of(e.kind);
          auto repo = repos.find(e.repository);
          if (repo == repos.end()) continue;
          auto entry = repo->second.find(e.attribute);
          if (entry != repo->second.end() && entry->second.locked)
            return Fail(e.attribute + " is locked in the drop-in policy file " + f.path +
                        ": change or remove it there");
        }
    std::vector<ZEPSysSettingRepository*> repos;
    for (const ZEPAppAdminEdit& e : iEdits) repos.push_back(Bind(e.kind, e.repository, false));
    ZEPAppFileLock lock;
    if (!LockAndReread(admin, true, lock)) return E_FAIL;
    const std::string who = CurrentUserName();
    ZEPAppSettingsDoc next = admin.doc;
    std::vector<std::pair<std::size_t, ZEPAppAttrEntry>> applied;
    for (std::size_t i = 0; i < iEdits.size(); ++i) {
      const ZEPAppAdminEdit& e = iEdits[i];
      ZEPAppRepoEntries& entries = next.Of(e.kind)[e.repository];
      ZEPAppAttrEntry& entry = entries[e.attribute];
      const long rc = Edit(e, entry, *repos[i], who);
      if (FAILED(rc)) return rc;
      if (rc == S_OK && entry.value) {
        const ZEPAppAttrRule* rule = RuleOf(e.kind, e.repository, e.attribute);
        std::string why = rule ? Verdict(*rule, *entry.value) : std::string();
        if (!why.empty())
          return Fail(std::string(SectionName(e.kind)) + "/" + e.repository + "/" + e.attribute + ": " + why);
      }
      if (rc == S_OK) applied.emplace_back(i, entry);
      if (EntryEmpty(entry)) entries.erase(e.attribute);
      if (entries.empty()) next.Of(e.kind).erase(e.repository);
    }
    if (applied.empty()) return 1;
    ZEPAppPolicy merged;
    if (std::vector<ZEPAppFileError> conflicts = MergeFiles(next, merged); !conflicts.empty())
      return Fail(conflicts.front().Text());
    if (long rc = Write(admin, std::move(next), true); FAILED(rc)) return rc;
    policy = std::move(merged);
    ++policyVersion;
    for (const auto& [i, entry] : applied) {
      const ZEPAppAdminEdit& e = iEdits[i];
      const ZEPAppAttrEntry* now = nullptr;
      const auto& merged = policy.doc.Of(e.kind);
      if (auto repo = merged.find(e.repository); repo != merged.end())
        if (auto it = repo->second.find(e.attribute); it != repo->second.end()) now = &it->second;
      ApplyAdmin(*repos[i], e.attribute, now ? *now : entry, policy.From(e.kind, e.repository, e.attribute));
    }
    return S_OK;
  }

  long Save(ZEPAppRepoKind iKind, ZEPSysSettingRepository& ioRepo) {
    lastError.clear();
    // A reset of a value the file holds but the repository never took changes only the file.
    const bool pending = !erased[{iKind, ioRepo.GetName()}].empty();
    long rc = pending ? SaveUser(iKind, ioRepo) : ioRepo.SaveRepository();
    if (pending && SUCCEEDED(rc)) rc = ioRepo.SaveRepository();
    if (FAILED(rc) && lastError.empty()) lastError = ioRepo.GetName() + ": the save failed";
    return rc;
  }

  // Marks the user's entries of an attribute for removal at the next save.
  void Erase(ZEPAppRepoKind iKind, const std::string& iRepo, const std::string& iAttr) {
    const auto& repos = Doc(user).Of(iKind);
    auto it = repos.find(iRepo);
    if (it != repos.end() && it->second.count(iAttr)) erased[{iKind, iRepo}].insert(iAttr);
  }

  long ResetRepository(ZEPAppRepoKind iKind, const std::string& iRepo) {
    ZEPSysSettingRepository* repo = Bind(iKind, iRepo, false);
    std::set<std::string> names;
    for (const auto& [attr, value] : repo->UserValues()) names.insert(attr);
    const auto& repos = Doc(user).Of(iKind);
    if (auto it = repos.find(iRepo); it != repos.end())
      for (const auto& [attr, entry] : it->second) names.insert(attr);
    for (const std::string& attr : names) {
      if (repo->IsLocked(attr)) continue;
      repo->ResetAttr(attr);
      Erase(iKind, iRepo, attr);
    }
    return Save(iKind, *repo);
  }
};

ZEPAppSettingsFile::ZEPAppSettingsFile(std::shared_ptr<ZEPAppFileOps> iOps) : _pImpl(std::make_shared<Impl>()) {
  _pImpl->ops = iOps ? std::move(iOps) : std::make_shared<ZEPAppPosixFileOps>();
}

ZEPAppSettingsFile::~ZEPAppSettingsFile() = default;

namespace {
// Rules given all at once: the first rule of an attribute counts.
class ZEPAppRuleTable : public ZEPAppRuleBook {
public:
  explicit ZEPAppRuleTable(std::vector<ZEPAppAttrRule>&& iRules) {
    for (ZEPAppAttrRule& r : iRules) {
      _named.emplace(r.kind, r.repository);
      std::tuple<ZEPAppRepoKind, std::string, std::string> key{r.kind, r.repository, r.attribute};
      _rules.emplace(std::move(key), std::move(r));
    }
  }
  bool Names(ZEPAppRepoKind iKind, const std::string& iRepository) const override {
    return _named.count({iKind, iRepository}) != 0;
  }
  const ZEPAppAttrRule* Find(ZEPAppRepoKind iKind, const std::string& iRepository,
                             const std::string& iAttribute) const override {
    auto it = _rules.find({iKind, iRepository, iAttribute});
    return it == _rules.end() ? nullptr : &it->second;
  }

private:
  std::map<std::tuple<ZEPAppRepoKind, std::string, std::string>, ZEPAppAttrRule> _rules;
  std::set<std::pair<ZEPAppRepoKind, std::string>> _named;
};
} // namespace

void ZEPAppSettingsFile::SetRules(std::vector<ZEPAppAttrRule> iRules) {
  _pImpl->rules = std::make_shared<ZEPAppRuleTable>(std::move(iRules));
}

void ZEPAppSettingsFile::SetRules(std::shared_ptr<const ZEPAppRuleBook> iBook) { _pImpl->rules = std::move(iBook); }

void ZEPAppSettingsFile::SetLockTimeout(int iMilliseconds) { _pImpl->lockTimeoutMs = iMilliseconds; }

long ZEPAppSettingsFile::Load(const std::string& iUserPath, const std::string& iAdminPath) {
  Impl& d = *_pImpl;
  d.lastError.clear();
  d.loadErrors.clear();
  d.loadWarnings.clear();
  d.erased.clear();
  d.baseline.clear();
  d.loaded = ZEPAppSettingsValues();
  d.handedOut.clear();
  d.quickLoad = false;
  d.user = Impl::File();
  d.user.path = iUserPath;
  d.admin = Impl::File();
  d.admin.path = iAdminPath;
  std::error_code ec;
  d.adminWhere = iAdminPath.empty() ? "" : fs::absolute(iAdminPath, ec).lexically_normal().string();
  if (d.adminWhere.empty()) d.adminWhere = iAdminPath;
  d.LoadFile(d.admin, true);
  d.LoadPolicy();
  d.LoadFile(d.user, false);

  std::set<Impl::RepoKey> names = d.bound;
  for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference})
  {
    for (const auto& repo : d.policy.doc.Of(kind)) names.emplace(kind, repo.first);
    if (d.user.parsed)
      for (const auto& repo : d.user.doc.Of(kind)) names.emplace(kind, repo.first);
    else
      for (const auto& repo : d.loaded.Of(kind)) names.emplace(kind, repo.first);
  }
  for (const auto& [kind, name] : names) d.Bind(kind, name, true);
  if (d.loadErrors.empty()) return S_OK;
  d.lastError = d.loadErrors.front().Text();
  return E_FAIL;
}

const std::vector<ZEPAppFileError>& ZEPAppSettingsFile::LoadErrors() const { return _pImpl->loadErrors; }
const std::vector<ZEPAppFileError>& ZEPAppSettingsFile::LoadWarnings() const { return _pImpl->loadWarnings; }
const ZEPAppFileError* ZEPAppSettingsFile::AdminFault() const { return _pImpl->PolicyFault(); }

ZEPSysSettingRepository* ZEPAppSettingsFile::OpenSettings(const std::string& iName) {
  return _pImpl->Bind(ZEPAppRepoKind::Setting, iName, false);
}

ZEPSysPreferenceRepository* ZEPAppSettingsFile::OpenPreferences(const std::string& iName) {
  return static_cast<ZEPSysPreferenceRepository*>(_pImpl->Bind(ZEPAppRepoKind::Preference, iName, false));
}

long ZEPAppSettingsFile::SaveAll() {
  Impl& d = *_pImpl;
  long result = S_OK;
  std::string firstError;
  for (const auto& [kind, name] : d.bound) {
    ZEPSysSettingRepository* repo = Find(kind, name);
    if (!repo) continue;
    long rc = d.Save(kind, *repo);
    if (FAILED(rc) && SUCCEEDED(result)) {
      result = rc;
      firstError = d.lastError;
    }
  }
  d.lastError = firstError;
  return result;
}

long ZEPAppSettingsFile::Lock(const std::string& iRepository, const std::string& iAttribute, ZEPAppRepoKind iKind) {
  return Administer({{ZEPAppAdminAction::Lock, iRepository, iAttribute, std::nullopt, iKind}});
}

long ZEPAppSettingsFile::Lock(const std::string& iRepository, const std::string& iAttribute, const ZEPAppValue& iValue,
                              ZEPAppRepoKind iKind) {
  return Administer({{ZEPAppAdminAction::Lock, iRepository, iAttribute, iValue, iKind}});
}

long ZEPAppSettingsFile::Unlock(const std::string& iRepository, const std::string& iAttribute, ZEPAppRepoKind iKind) {
  return Administer({{ZEPAppAdminAction::Unlock, iRepository, iAttribute, std::nullopt, iKind}});
}

long ZEPAppSettingsFile::SetAdminDefault(const std::string& iRepository, const std::string& iAttribute,
                                         const ZEPAppValue& iValue, ZEPAppRepoKind iKind) {
  return Administer({{ZEPAppAdminAction::Default, iRepository, iAttribute, iValue, iKind}});
}

long ZEPAppSettingsFile::RemoveAdminDefault(const std::string& iRepository, const std::string& iAttribute,
                                            ZEPAppRepoKind iKind) {
  return Administer({{ZEPAppAdminAction::RemoveDefault, iRepository, iAttribute, std::nullopt, iKind}});
}

long ZEPAppSettingsFile::Administer(const std::vector<ZEPAppAdminEdit>& iEdits) { return _pImpl->EditAdmin(iEdits); }

const ZEPAppSettingsDoc& ZEPAppSettingsFile::AdminDoc() const { return _pImpl->policy.doc; }

std::string ZEPAppSettingsFile::AdminSource(const std::string& iRepository, const std::string& iAttribute,
                                            ZEPAppRepoKind iKind) const {
  const std::string* from = _pImpl->policy.From(iKind, iRepository, iAttribute);
  return from ? *from : std::string();
}

std::vector<ZEPAppFileError> ZEPAppSettingsFile::CheckFiles(const std::vector<std::string>& iPaths, bool iAdmin) const {
  Impl probe; // files of its own: nothing of this store's is touched
  probe.rules = _pImpl->rules;
  std::vector<Impl::File> files(iPaths.size());
  std::vector<ZEPAppFileError> faults;
  std::vector<ZEPAppPolicyFile> parts;
  for (std::size_t i = 0; i < iPaths.size(); ++i) {
    Impl::File& f = files[i];
    f.path = iPaths[i];
    std::vector<ZEPAppFileError> found;
    const bool read = probe.ReadInto(f, iAdmin, found);
    if (read && !f.onDisk) found.push_back({f.path, 0, 0, "no such file", true});
    if (!f.onDisk || (!found.empty() && found.front().unreadable)) {
      faults.insert(faults.end(), found.begin(), found.end());
      continue;
    }
    // The well-formed entries of a file with faults of form are checked too: every fault is said.
    if (!read) ParseSettingsText(f.bytes, f.path, iAdmin, f.doc);
    std::vector<ZEPAppFileError> values = probe.CheckValues(f, iAdmin, f.doc);
    if (iAdmin && read && values.empty()) parts.push_back(Impl::PolicyPart(f, f.doc));
    found.insert(found.end(), values.begin(), values.end());
    std::stable_sort(found.begin(), found.end(), [](const ZEPAppFileError& a, const ZEPAppFileError& b) {
      return std::tie(a.line, a.column) < std::tie(b.line, b.column);
    });
    faults.insert(faults.end(), found.begin(), found.end());
  }
  if (iAdmin) {
    std::vector<const ZEPAppPolicyFile*> order;
    for (const ZEPAppPolicyFile& p : parts) order.push_back(&p);
    ZEPAppPolicy merged;
    std::vector<ZEPAppFileError> conflicts = MergePolicy(order, merged);
    faults.insert(faults.end(), conflicts.begin(), conflicts.end());
  }
  return faults;
}

std::vector<std::string> ZEPAppSettingsFile::DropInPaths() const {
  std::vector<std::string> paths;
  for (const Impl::File& f : _pImpl->dropins) paths.push_back(f.path);
  return paths;
}

std::optional<ZEPAppValue> ZEPAppSettingsFile::UserFileValue(const std::string& iRepository, const std::string& iAttribute,
                                                             ZEPAppRepoKind iKind) const {
  Impl& d = *_pImpl;
  const auto& repos = d.Doc(d.user).Of(iKind);
  const auto repo = repos.find(iRepository);
  if (repo == repos.end()) return std::nullopt;
  const auto entry = repo->second.find(iAttribute);
  return entry == repo->second.end() ? std::nullopt : entry->second.value;
}

bool ZEPAppSettingsFile::AdminValueApplies(const std::string& iRepository, const std::string& iAttribute,
                                           ZEPAppRepoKind iKind) const {
  const Impl& d = *_pImpl;
  const auto& repos = d.policy.doc.Of(iKind);
  const auto repo = repos.find(iRepository);
  if (repo == repos.end()) return false;
  const auto entry = repo->second.find(iAttribute);
  return entry != repo->second.end() && entry->second.value.has_value();
}

long ZEPAppSettingsFile::Reset(const std::string& iRepository, const std::string& iAttribute, ZEPAppRepoKind iKind) {
  Impl& d = *_pImpl;
  d.lastError.clear();
  ZEPSysSettingRepository* repo = d.Bind(iKind, iRepository, false);
  if (repo->IsLocked(iAttribute) && !UserFileValue(iRepository, iAttribute, iKind)) {
    ZEPSettingInfo info;
    repo->GetLockInfo(iAttribute, info);
    return d.Fail(std::string(SectionName(iKind)) + "/" + iRepository + "/" + iAttribute +
                  " cannot be reset: " + info.GetLockText());
  }
  repo->ResetAttr(iAttribute);
  d.Erase(iKind, iRepository, iAttribute);
  return d.Save(iKind, *repo);
}

long ZEPAppSettingsFile::ResetAll(const std::string& iRepository, ZEPAppRepoKind iKind) {
  _pImpl->lastError.clear();
  return _pImpl->ResetRepository(iKind, iRepository);
}

long ZEPAppSettingsFile::ResetAll() {
  Impl& d = *_pImpl;
  std::set<Impl::RepoKey> names = d.bound;
  for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference})
    for (const auto& repo : d.Doc(d.user).Of(kind)) names.emplace(kind, repo.first);
  long result = S_OK;
  std::string firstError;
  for (const auto& [kind, name] : names) {
    long rc = d.ResetRepository(kind, name);
    if (FAILED(rc) && SUCCEEDED(result)) {
      result = rc;
      firstError = d.lastError;
    }
  }
  d.lastError = firstError;
  return result;
}

const std::string& ZEPAppSettingsFile::LastError() const { return _pImpl->lastError; }
const std::string& ZEPAppSettingsFile::UserPath() const { return _pImpl->user.path; }
const std::string& ZEPAppSettingsFile::AdminPath() const { return _pImpl->admin.path; }
std::string ZEPAppSettingsFile::LockText(const std::string& iWho) const { return _pImpl->LockText(iWho); }

} // namespace zepapp
