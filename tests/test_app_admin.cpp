// Administering a site through the binary: the administrator's file readable by every user
// whatever the umask, defaults that never change a lock, a user's own value under a lock, and
// the list of locks in the words set takes. Each test works in a fresh temporary folder; the
// system-wide file is looked for under it through XDG_CONFIG_DIRS, never in /etc/xdg.
#include "SettingsFileSupport.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Args = std::vector<std::string>;

class AppAdmin : public SettingsFolderTest {
protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    _xdg = _dir / "xdg";
    _system = _xdg / "drafting-options" / "admin.json";
  }

  // The binary with a home and a system configuration folder of the temporary folder's; iPrefix
  // goes before it (a umask, another user).
  CliResult Run(const Args& iArgs, const std::string& iPrefix = "", const std::string& iSettings = "") {
    std::string cmd = iPrefix + " env -u DRAFTING_OPTIONS_SETTINGS -u DRAFTING_OPTIONS_ADMIN -u XDG_CONFIG_HOME HOME=" +
                      ShellQuote(_dir.string()) + " XDG_CONFIG_DIRS=" + ShellQuote(_xdg.string()) + " " +
                      ShellQuote(ZEP_APP_BINARY) + " --settings " +
                      ShellQuote(iSettings.empty() ? _user.string() : iSettings);
    for (const std::string& a : iArgs) cmd += " " + ShellQuote(a);
    return RunShell(cmd, _dir);
  }

  static unsigned Mode(const fs::path& iPath) {
    struct stat st;
    return ::stat(iPath.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  }

  fs::path _xdg, _system;
};

bool Has(const std::string& iText, const std::string& iWhat) { return iText.find(iWhat) != std::string::npos; }

TEST_F(AppAdmin, TheSystemFileIsReadableByEveryUserWhateverTheUmask) {
  CliResult r = Run({"lock", "grid", "checkGrid", "on"}, "umask 077;");
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ(0755u, Mode(_system.parent_path()));
  EXPECT_EQ(0755u, Mode(_xdg));
  EXPECT_EQ(0644u, Mode(_system));
  EXPECT_FALSE(Has(r.err, "not readable")) << r.err;

  // A file narrowed since keeps its mode, and the administrator hears of it at each change.
  ASSERT_EQ(0, ::chmod(_system.c_str(), 0600));
  r = Run({"default", "general", "checkViewFrame", "off"}, "umask 077;");
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_TRUE(Has(r.err, "warning: " + _system.string() + " is not readable by other users (mode 0600)")) << r.err;
  EXPECT_EQ(0600u, Mode(_system));

  if (::geteuid() != 0) GTEST_SKIP() << "not run as root: the read by another user (nobody) is not tried";
  ASSERT_EQ(0, ::chmod(_dir.c_str(), 0755)); // nobody passes through the temporary folder
  const std::string nobody = "setpriv --reuid=nobody --regid=nogroup --clear-groups";
  const std::string nobodysFile = (_dir / "nobody" / "settings.json").string();
  r = Run({"get", "grid", "checkGrid"}, nobody, nobodysFile);
  EXPECT_EQ(5, r.code) << r.err;
  EXPECT_TRUE(Has(r.err, "a permission problem for the administrator")) << r.err;
  EXPECT_FALSE(Has(r.err, "correct or remove")) << r.err;

  ASSERT_EQ(0, ::chmod(_system.c_str(), 0644));
  r = Run({"get", "grid", "checkGrid"}, nobody, nobodysFile);
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("on\n", r.out);
  EXPECT_EQ("", r.err);
}

TEST_F(AppAdmin, ADefaultNeverChangesALockedValue) {
  ASSERT_EQ(0, Run({"lock", "general", "checkViewFrame", "off"}).code);
  ASSERT_EQ(0, Run({"lock", "main", "cmbStandardName", "ISO"}).code);
  const std::string locked = ReadBytes(_system);
  for (const Args& args : {Args{"default", "general", "checkViewFrame", "on"}, Args{"default", "--remove", "DrwViewFrame"},
                           Args{"default", "main", "cmbStandardName", "JIS"}, Args{"default", "--remove", "DrwIsStandardPLM"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(3, r.code) << args[1] << " " << args[2] << "\n" << r.err;
    EXPECT_TRUE(Has(r.err, "is locked") && Has(r.err, "change it with 'drafting-options lock ")) << r.err;
  }
  EXPECT_EQ(locked, ReadBytes(_system));
  EXPECT_EQ("off\n", Run({"get", "general", "checkViewFrame"}).out);
  // Once unlocked, the value stays as a default that a default replaces.
  ASSERT_EQ(0, Run({"unlock", "DrwViewFrame"}).code);
  EXPECT_EQ(0, Run({"default", "general", "checkViewFrame", "on"}).code);
  EXPECT_EQ("on\n", Run({"get", "general", "checkViewFrame"}).out);
}

TEST_F(AppAdmin, AUsersOwnValueUnderALockIsKeptAndOnlyResetOnRequest) {
  ASSERT_EQ(0, Run({"set", "general", "cmbPaperLengthUnit", "inch"}).code);
  const std::string inch = Run({"get", "general", "cmbPaperLengthUnit"}).out;
  ASSERT_EQ(0, Run({"lock", "general", "cmbPaperLengthUnit", "mm"}).code);
  const std::string mm = Run({"get", "general", "cmbPaperLengthUnit"}).out;
  EXPECT_NE(inch, mm);

  // No warning on each command; the description and the page say what the lock overrides.
  CliResult r = Run({"get", "general", "cmbPaperLengthUnit", "--json"});
  EXPECT_EQ("", r.err);
  const nlohmann::json described = nlohmann::json::parse(r.out);
  EXPECT_EQ("locked", described["origin"]);
  EXPECT_EQ(true, described["overriddenByLock"]);
  EXPECT_FALSE(described["stored"].is_null());
  EXPECT_NE(described["stored"], described["effective"]);
  r = Run({"show", "general"});
  EXPECT_EQ("", r.err);
  EXPECT_TRUE(Has(r.out, "overrides your own value")) << r.out;
  EXPECT_EQ(false, nlohmann::json::parse(Run({"get", "DrwViewFrame", "--json"}).out)["overriddenByLock"]);

  // reset --all keeps it: lifting the lock brings the user's choice back.
  EXPECT_EQ(0, Run({"reset", "--all"}).code);
  ASSERT_EQ(0, Run({"unlock", "general", "cmbPaperLengthUnit"}).code);
  EXPECT_EQ(inch, Run({"get", "general", "cmbPaperLengthUnit"}).out);

  // reset KEY removes it on request, and says so; with nothing of the user's left it is refused.
  ASSERT_EQ(0, Run({"lock", "general", "cmbPaperLengthUnit", "mm"}).code);
  r = Run({"reset", "general", "cmbPaperLengthUnit"});
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_TRUE(Has(r.out, "your own value was removed")) << r.out;
  EXPECT_TRUE(nlohmann::json::parse(Run({"get", "DrwPaperLengthUnit", "--json"}).out)["stored"].is_null());
  EXPECT_EQ(3, Run({"reset", "general", "cmbPaperLengthUnit"}).code);
  ASSERT_EQ(0, Run({"unlock", "general", "cmbPaperLengthUnit"}).code);
  EXPECT_EQ(mm, Run({"get", "general", "cmbPaperLengthUnit"}).out);
}

TEST_F(AppAdmin, LocksListsOneAlignedLinePerControlInTheWordsSetTakes) {
  ASSERT_EQ(0, Run({"set", "general", "cmbPaperLengthUnit", "mm"}).code); // the user's choice is not listed
  ASSERT_EQ(0, Run({"lock", "general", "cmbPaperLengthUnit", "inch"}).code);
  ASSERT_EQ(0, Run({"lock", "geometry", "frameDragMode", "relaxation"}).code);
  ASSERT_EQ(0, Run({"lock", "main", "cmbStandardName", "JIS"}).code);
  ASSERT_EQ(0, Run({"default", "general", "checkViewFrame", "off"}).code);
  CliResult r = Run({"locks"});
  ASSERT_EQ(0, r.code) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line); // the file's name
  std::map<std::string, std::string> rows;
  std::size_t valueAt = std::string::npos;
  while (std::getline(lines, line)) {
    const std::string key = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_EQ(0u, rows.count(key)) << "one line per control: " << r.out;
    std::size_t at = line.find_first_not_of(' ', 2 + key.size());
    if (valueAt == std::string::npos) valueAt = at;
    EXPECT_EQ(valueAt, at) << "aligned: " << r.out;
    rows[key] = line.substr(at);
    EXPECT_TRUE(Has(line, _system.string())) << "where: " << line;
  }
  ASSERT_EQ(4u, rows.size()) << r.out;
  EXPECT_TRUE(Has(rows["geometry.frameDragMode"], "Relaxation  ")) << r.out;
  EXPECT_TRUE(Has(rows["main.cmbStandardName"], "JIS  ")) << r.out;
  EXPECT_TRUE(Has(rows["general.checkViewFrame"], "off  ")) << r.out;
  EXPECT_TRUE(Has(rows["general.cmbPaperLengthUnit"], "locked by ")) << r.out;
  EXPECT_TRUE(Has(rows["general.checkViewFrame"], "default")) << r.out;

  // Each value is one that set takes back, whatever the user chose.
  const nlohmann::json listed = nlohmann::json::parse(Run({"locks", "--json"}).out);
  std::map<std::string, std::string> shown;
  for (const nlohmann::json& e : listed) shown[e["key"]] = e["shown"];
  ASSERT_EQ(4u, shown.size());
  EXPECT_EQ(7u, listed.size()) << "the standard combo's four attributes each keep their entry";
  for (const auto& [key, text] : shown) {
    EXPECT_TRUE(Has(rows[key], text + "  ")) << key;
    EXPECT_EQ(0, Run({"unlock", key}).code);
    const CliResult set = Run({"set", key, text});
    EXPECT_EQ(0, set.code) << key << " " << text << ": " << set.err;
    EXPECT_EQ(text + "\n", Run({"get", key}).out) << key;
  }
  // The stored codes stay in the JSON.
  for (const nlohmann::json& e : listed) {
    if (e["attribute"] == "Drw_settings_DragModeR14") {
      EXPECT_EQ(nlohmann::json::array({2}), e["value"]);
    }
    EXPECT_EQ(_system.string(), e["file"]);
    EXPECT_TRUE(e.contains("repository") && e.contains("locked") && e.contains("by") && e.contains("title"));
  }

  // The sketcher names the drag mode as the page does.
  r = Run({"sketcher"});
  EXPECT_TRUE(Has(r.out, "Relaxation")) << r.out;
}

} // namespace
