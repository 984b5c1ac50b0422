#include "ZEPAppCliAdmin.h"

#include "ZEPAppAdminFiles.h"
#include "ZEPAppInfo.h"
#include "ZEPAppKeys.h"
#include "ZEPAppSession.h"
#include "ZEPAppSettingsRules.h"

#include <filesystem>
#include <optional>
#include <set>
#include <fstream>
#include <iterator>

namespace zepapp {

namespace {

void Say(const std::vector<ZEPAppReport>& iReport, std::ostream& err) {
  for (const ZEPAppReport& r : iReport) err << (r.error ? "error: " : "warning: ") << r.text << "\n";
}

// The settings of the table as an administrator's file: each attribute's value in effect, as a
// default or a lock. iChanged: only those whose value is not the application's own default.
int Dump(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
         std::ostream& out, std::ostream& err) {
  ZEPAppSession session;
  std::vector<ZEPAppReport> report;
  const int rc = session.Start({iSettings, iAdmin, "", "", false}, false, report);
  Say(report, err);
  if (rc != kExitOk) return rc;
  const bool locks = iCommands.as == "locks";
  const std::string who = locks ? CurrentUserName() : std::string();
  ZEPAppSettingsDoc doc;
  for (const ZEPAppSetting& s : AppSettings()) {
    const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(s.repository.c_str());
    const ZEPAppValue* value = repo ? repo->Effective(s.stored) : nullptr;
    if (!value) continue;
    if (iCommands.changed && ValueJson(*value, IsSingleText(s)) == DefaultJson(s)) continue;
    doc.settings[s.repository][s.stored] = ZEPAppAttrEntry{*value, locks, who};
  }
  std::string text, error;
  if (!FormatSettingsText(doc, true, text, error)) {
    err << "error: the settings cannot be written as a file: " << error << "\n";
    return kExitFailure;
  }
  out << text;
  if (text.empty() || text.back() != '\n') out << "\n";
  return kExitOk;
}

// Writes iValue as the user's value of an attribute, as a page's hook writes it.
bool WriteValue(ZEPSysSettingRepository& ioRepo, const std::string& iAttr, const ZEPAppValue& iValue) {
  return std::visit(
      [&](const auto& v) -> bool {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::vector<std::string>>) return ioRepo.WriteAttr(iAttr.c_str(), v) == 1;
        else return ioRepo.WriteAttr(iAttr.c_str(), v.data(), static_cast<int>(v.size())) == 1;
      },
      iValue);
}

// A dump (an administrator's file) applied to the user's settings: each value that differs from
// the one in effect becomes the user's, in one save; locked settings keep their lock.
int Load(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
         std::ostream& out, std::ostream& err) {
  ZEPAppSession session;
  std::vector<ZEPAppReport> report;
  const int rc = session.Start({iSettings, iAdmin, "", "", false}, true, report);
  Say(report, err);
  if (rc != kExitOk) return rc;
  ZEPAppSettingsFile& file = session.File();
  // The whole file is checked first: a load applies all of it or nothing.
  if (std::vector<ZEPAppFileError> faults = file.CheckFiles({iCommands.file}, true); !faults.empty()) {
    for (const ZEPAppFileError& f : faults) err << "error: " << f.Text() << "\n";
    err << "error: nothing was loaded\n";
    return kExitFile;
  }
  std::ifstream in(iCommands.file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ZEPAppSettingsDoc doc;
  if (in.bad() || !ParseSettingsText(text, iCommands.file, true, doc).empty()) {
    err << "error: " << iCommands.file << " changed while it was read; nothing was loaded\n";
    return kExitFile;
  }
  // The standard combo keeps the standard's name with its source flag (folder or PLM) and the PLM
  // lists; choosing a standard writes the name and the flag together, the lists when they change.
  // So does load: a name or flag that differs brings the other along.
  auto valueOf = [&doc](ZEPAppRepoKind iKind, const std::string& iRepo, const std::string& iAttr,
                        const ZEPSysSettingRepository& iIn) -> std::optional<ZEPAppValue> {
    const auto& repos = doc.Of(iKind);
    auto repo = repos.find(iRepo);
    if (repo == repos.end()) return std::nullopt;
    auto entry = repo->second.find(iAttr);
    if (entry == repo->second.end() || !entry->second.value) return std::nullopt;
    ZEPAppValue value = *entry->second.value;
    const ZEPAppValue* now = iIn.Effective(iAttr);
    if (const auto* ints = std::get_if<std::vector<int>>(&value); ints && now && now->index() == 0)
      value = std::vector<double>(ints->begin(), ints->end()); // a whole number where a double is kept
    return value;
  };
  std::set<std::pair<std::string, std::string>> together; // repository, attribute
  for (const ZEPAppSetting& s : AppSettings()) {
    const ZEPAppPage* page = PageOf(s);
    const ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository(s.repository.c_str());
    if (!page || !repo) continue;
    const std::optional<ZEPAppValue> value = valueOf(ZEPAppRepoKind::Setting, s.repository, s.stored, *repo);
    const ZEPAppValue* now = repo->Effective(s.stored);
    if (!value || (now && *now == *value)) continue;
    const std::vector<const ZEPAppSetting*> rows = RowsOf(*page, s.control);
    if (rows.size() > 1 && (rows[0] == &s || rows[1] == &s))
      for (const ZEPAppSetting* row : {rows[0], rows[1]}) together.emplace(row->repository, row->stored);
  }
  int changed = 0, locked = 0;
  for (ZEPAppRepoKind kind : {ZEPAppRepoKind::Setting, ZEPAppRepoKind::Preference})
    for (const auto& [name, entries] : doc.Of(kind)) {
      ZEPSysSettingRepository* repo =
          kind == ZEPAppRepoKind::Setting ? file.OpenSettings(name) : file.OpenPreferences(name);
      for (const auto& [attr, entry] : entries) {
        if (!entry.value) continue;
        const ZEPAppValue* now = repo->Effective(attr);
        const ZEPAppValue value = *valueOf(kind, name, attr, *repo);
        const bool withItsControl = kind == ZEPAppRepoKind::Setting && together.count({name, attr});
        if (now && *now == value && !(withItsControl && !repo->IsLocked(attr)))
          continue; // already in effect: nothing to write
        if (repo->IsLocked(attr)) {
          ZEPSettingInfo info;
          repo->GetLockInfo(attr, info);
          err << "warning: " << name << "/" << attr << " is not loaded: " << info.GetLockText() << "\n";
          ++locked;
          continue;
        }
        if (!WriteValue(*repo, attr, value)) {
          err << "error: " << name << "/" << attr << " cannot take the value of " << iCommands.file
              << "; nothing was loaded\n";
          return kExitBadValue;
        }
        ++changed;
      }
    }
  if (FAILED(file.SaveAll())) {
    err << "error: " << file.LastError() << "\n";
    return kExitFile;
  }
  out << "Loaded " << changed << (changed == 1 ? " setting" : " settings") << " from " << iCommands.file << " into "
      << file.UserPath();
  if (locked) out << " (" << locked << " locked by the administrator left as they are)";
  out << "\n";
  return kExitOk;
}

// Reads the files and says every fault; writes nothing.
int Check(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
          std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths = iCommands.files;
  std::vector<ZEPAppFileError> faults;
  if (paths.empty()) {
    const ZEPAppSettingsPaths where = ResolveSettingsPaths(iSettings, iAdmin);
    const std::string first = iCommands.user ? where.user : where.admin;
    std::error_code ec;
    if (!first.empty() && std::filesystem::exists(std::filesystem::symlink_status(first, ec))) paths.push_back(first);
    std::vector<std::string> dropins;
    std::string error;
    if (!iCommands.user && !DropInFiles(where.admin, dropins, error))
      faults.push_back({DropInFolder(where.admin), 0, 0, error, true});
    paths.insert(paths.end(), dropins.begin(), dropins.end());
    if (paths.empty() && faults.empty()) {
      out << "nothing to check: no " << (iCommands.user ? "settings file " + where.user
                                                        : "administrator's file " + where.admin + " and no drop-in in " +
                                                              DropInFolder(where.admin))
          << "\n";
      return kExitOk;
    }
  }
  ZEPAppSettingsFile file;
  file.SetRules(AppSettingRules());
  std::vector<ZEPAppFileError> found = file.CheckFiles(paths, !iCommands.user);
  faults.insert(faults.end(), found.begin(), found.end());
  for (const std::string& p : paths) {
    bool faulty = false;
    for (const ZEPAppFileError& f : faults) faulty = faulty || f.path == p;
    if (!faulty) out << p << ": ok\n";
  }
  for (const ZEPAppFileError& f : faults) err << f.Text() << "\n";
  if (faults.empty()) return kExitOk;
  err << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " found\n";
  return kExitFile;
}

} // namespace

void AddAdminCommands(CLI::App& ioApp, ZEPAppAdminCommands& oCommands) {
  oCommands.dump = ioApp.add_subcommand(
      "dump", "Print the settings in effect as an administrator's (drop-in) file: defaults, or locks with --as locks");
  oCommands.dump->add_flag("--changed", oCommands.changed, "Only the settings that are not the application's own default");
  oCommands.dump->add_option("--as", oCommands.as, "defaults (the default) or locks")
      ->check(CLI::IsMember({"defaults", "locks"}));
  oCommands.dump->footer("Examples:\n  " + std::string(kAppName) + " dump --changed > reference.json\n  " + kAppName +
                         " dump --changed --as locks > /etc/xdg/drafting-options/admin.d/50-office.json");
  oCommands.load = ioApp.add_subcommand(
      "load", "Apply a dump to the user's settings: each value not already in effect becomes the user's");
  oCommands.load->add_option("file", oCommands.file, "A file dump printed (an administrator's file)")->required();
  oCommands.check = ioApp.add_subcommand(
      "check", "Check the administrator's files (admin.json and its drop-ins) or the files named, writing nothing; "
               "exit 0 when sound, 5 with every fault");
  oCommands.check->add_option("files", oCommands.files, "Files to check, in the order they apply (default: the "
                                                        "administrator's file and its drop-ins)");
  oCommands.check->add_flag("--user", oCommands.user, "Check them as user's settings files (default: the user's)");
  oCommands.check->footer("Example:\n  " + std::string(kAppName) + " check admin.json admin.d/*.json && deploy");
}

int RunAdminCommands(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
                     std::ostream& out, std::ostream& err) {
  if (iCommands.dump && *iCommands.dump) return Dump(iCommands, iSettings, iAdmin, out, err);
  if (iCommands.load && *iCommands.load) return Load(iCommands, iSettings, iAdmin, out, err);
  if (iCommands.check && *iCommands.check) return Check(iCommands, iSettings, iAdmin, out, err);
  return -1;
}

} // namespace zepapp
