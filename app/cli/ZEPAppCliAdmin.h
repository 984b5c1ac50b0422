// The commands of a site's administrator beside lock, unlock and default: dump the settings as
// a policy file, load such a file into the user's settings, check files before deploying them.
#pragma once

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace zepapp {

struct ZEPAppAdminCommands {
  CLI::App* dump = nullptr;
  CLI::App* load = nullptr;
  CLI::App* check = nullptr;
  bool changed = false;        // dump: only what is not the application's own default
  std::string as = "defaults"; // dump: defaults or locks
  std::string file;            // load
  std::vector<std::string> files; // check
  bool user = false;           // check: the files are user's settings files
};

// Adds dump, load and check to the command line.
void AddAdminCommands(CLI::App& ioApp, ZEPAppAdminCommands& oCommands);
// Runs the one of them the command line gave; -1 when it gave none of them. iSettings and
// iAdmin: --settings and --admin as given.
int RunAdminCommands(const ZEPAppAdminCommands& iCommands, const std::string& iSettings, const std::string& iAdmin,
                     std::ostream& out, std::ostream& err);

} // namespace zepapp
