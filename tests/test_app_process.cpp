// The program as a process: what a short command loads.
#include "SettingsFileSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace fs = std::filesystem;

namespace {

class AppProcess : public SettingsFolderTest {
protected:
  // The shared libraries the dynamic loader loads for a run of the binary with iArgs, as its
  // own trace (LD_DEBUG=files) names them, whether needed when linked or loaded later.
  std::set<std::string> LoadedLibraries(const std::string& iArgs) {
    const CliResult r = RunShell("env LD_DEBUG=files XDG_CONFIG_DIRS=" + ShellQuote((_dir / "xdg").string()) + " " +
                                     ShellQuote(ZEP_APP_BINARY) + " --settings " + ShellQuote(_user.string()) +
                                     " --admin " + ShellQuote(_admin.string()) + " " + iArgs,
                                 _dir);
    EXPECT_EQ(0, r.code) << iArgs << "\n" << r.err.substr(r.err.size() > 2000 ? r.err.size() - 2000 : 0);
    std::set<std::string> loaded;
    static const std::regex kLoaded(R"(file=(\S+) \[\d+\];\s+(needed|dynamically loaded) by)");
    for (std::sregex_iterator m(r.err.begin(), r.err.end(), kLoaded), end; m != end; ++m)
      loaded.insert(fs::path((*m)[1].str()).filename().string());
    return loaded;
  }
};

// A command that reads or writes a setting, and --version, load neither the HTTP server's
// library nor what it would bring along (TLS, compression): only serve needs a server.
TEST_F(AppProcess, ShortCommandsLoadNoHttpTlsOrCompressionLibrary) {
  for (const char* args : {"get grid editorGridSpacing", "set general checkViewFrame off", "--version"}) {
    const std::set<std::string> loaded = LoadedLibraries(args);
    bool libc = false;
    for (const std::string& name : loaded) {
      libc = libc || name.rfind("libc.so", 0) == 0;
      for (const char* unwanted : {"libssl", "libcrypto", "libcpp-httplib", "libz.", "libbrotli", "libgnutls"})
        EXPECT_NE(0u, name.rfind(unwanted, 0)) << args << " loads " << name;
    }
    EXPECT_TRUE(libc) << args << ": the loader's trace names no library; it is not read right";
  }
}

} // namespace
