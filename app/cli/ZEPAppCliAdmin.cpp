/*
 * Carries out the administrator's dump, load and check subcommands. AddAdminCommands registers
 * them on a CLI11 app and binds their options into a ZEPAppAdminCommands. After parsing,
 * RunAdminCommands finds the subcommand that was given and passes that structure, with the
 * --settings and --admin paths, to the matching handler. Dump and load each start their own
 * ZEPAppSession, print its reports to err and stop on any code but kExitOk. Check uses no session:
 * it reads the files through a ZEPAppSettingsFile holding the application's rule book. Every
 * handler answers a ZEPAppExit code.
 */
#include "ZEPAppCliAdmin.h"

#include "ZEPAppAdminFiles.h"
#include "ZEPAppDump.h"
#include "ZEPAppInfo.h"
#include "ZEPAppSession.h"
#include "ZEPAppSettingsRules.h"

#include <filesystem>

namespace zepapp {

namespace {

// Each report goes to err on its own line, prefixed by its error flag; an empty list prints
// nothing.
void Say(const std::vector<ZEPAppReport>& iReport, std::ostream& err) {
  for (const ZEPAppReport& r : iReport) err << (r.error ? "error: " : "warning: ") << r.text << "\n";
}

// The settings of the table as an administrator's file.
int Dump(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
         std::ostream& out, std::ostream& err) {
  ZEPAppSession session;
  std::vector<ZEPAppReport> report;
  // Only the settings and administrator's paths are passed, the other options staying empty or
  // false; the second argument is false here and true in Load.
  const int rc = session.Start({iSettings, iAdmin, "", "", false}, false, report);
  Say(report, err);
  if (rc != kExitOk) return rc;
  std::string text, error;
  // The option's IsMember check allows only defaults or locks, so anything but locks dumps as
  // defaults.
  if (!DumpSettings(iCommands.changed, iCommands.as == "locks", text, error)) {
    err << "error: the settings cannot be written as a file: " << error << "\n";
    return kExitFailure;
  }
  // The text is printed only after DumpSettings succeeds, so a failed dump writes nothing to out.
  out << text;
  return kExitOk;
}

// A dump applied to the user's settings.
int Load(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
         std::ostream& out, std::ostream& err) {
  ZEPAppSession session;
  std::vector<ZEPAppReport> report;
  const int rc = session.Start({iSettings, iAdmin, "", "", false}, true, report);
  Say(report, err);
  if (rc != kExitOk) return rc;
  ZEPAppLoadResult result;
  // Locked-out settings and errors are printed before the exit code is checked, so a failing load
  // still lists what it refused.
  const int loaded = LoadDump(session.File(), iCommands.file, result);
  for (const std::string& w : result.lockedOut) err << "warning: " << w << "\n";
  for (const std::string& e : result.errors) err << "error: " << e << "\n";
  if (loaded != kExitOk) return loaded;
  // With changed equal to 1 this prints "Loaded 1 setting from …"; any other count, 0 included,
  // uses "settings".
  out << "Loaded " << result.changed << (result.changed == 1 ? " setting" : " settings") << " from "
      << iCommands.file << " into " << session.File().UserPath();
  if (!result.lockedOut.empty())
    out << " (" << result.lockedOut.size() << " locked by the administrator left as they are)";
  out << "\n";
  return kExitOk;
}

// Reads the files and says every fault; writes nothing.
int Check(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
          std::ostream& out, std::ostream& err) {
  std::vector<std::string> paths = iCommands.files;
  std::vector<ZEPAppFileError> faults;
  // With no files named, check builds its own list: the user's settings file alone for --user,
  // otherwise the administrator's file followed by its drop-ins.
  if (paths.empty()) {
    const ZEPAppSettingsPaths where = ResolveSettingsPaths(iSettings, iAdmin);
    const std::string first = iCommands.user ? where.user : where.admin;
    std::error_code ec;
    // With an error code, symlink_status does not throw: a dangling symlink still counts as
    // present, and a status error counts as absent.
    if (!first.empty() && std::filesystem::exists(std::filesystem::symlink_status(first, ec))) paths.push_back(first);
    std::vector<std::string> dropins;
    std::string error;
    // A drop-in folder that cannot be listed becomes a fault against the folder's path, and the
    // checking goes on.
    if (!iCommands.user && !DropInFiles(where.admin, dropins, error))
      faults.push_back({DropInFolder(where.admin), 0, 0, error, true});
    paths.insert(paths.end(), dropins.begin(), dropins.end());
    // Check succeeds without reading anything only when no file was found and nothing failed.
    if (paths.empty() && faults.empty()) {
      out << "nothing to check: no " << (iCommands.user ? "settings file " + where.user
                                                        : "administrator's file " + where.admin + " and no drop-in in " +
                                                              DropInFolder(where.admin))
          << "\n";
      return kExitOk;
    }
  }
  ZEPAppSettingsFile file;
  file.SetRules(AppSettingRuleBook());
  // The second argument says whether the files are checked as the administrator's, the opposite of
  // --user.
  std::vector<ZEPAppFileError> found = file.CheckFiles(paths, !iCommands.user);
  faults.insert(faults.end(), found.begin(), found.end());
  // A path is reported ok only when no fault's path equals it exactly; a fault on the drop-in
  // folder marks no file.
  for (const std::string& p : paths) {
    bool faulty = false;
    for (const ZEPAppFileError& f : faults) faulty = faulty || f.path == p;
    if (!faulty) out << p << ": ok\n";
  }
  for (const ZEPAppFileError& f : faults) err << f.Text() << "\n";
  // Any fault, a folder fault included, gives kExitFile after a count of the faults.
  if (faults.empty()) return kExitOk;
  err << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " found\n";
  return kExitFile;
}

} // namespace

// CLI11 writes the parsed values into oCommands' fields, so oCommands must outlive parsing; the
// subcommand pointers stay owned by ioApp.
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

// The first subcommand given, taken in the order dump, load, check, is the one run.
int RunAdminCommands(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
                     std::ostream& out, std::ostream& err) {
  if (iCommands.dump && *iCommands.dump) return Dump(iCommands, iSettings, iAdmin, out, err);
  if (iCommands.load && *iCommands.load) return Load(iCommands, iSettings, iAdmin, out, err);
  if (iCommands.check && *iCommands.check) return Check(iCommands, iSettings, iAdmin, out, err);
  // -1 tells the caller that none of these three subcommands was given.
  return -1;
}

} // namespace zepapp
