// Files written by someone else: a PLM repository nested absurdly deep, standard files whose
// names are not text, stored texts with terminal escape sequences. Each is refused or shown
// escaped, with its place, and nothing is acknowledged that was not done.
#include "SettingsFileSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

class HostileInput : public SettingsFolderTest {
protected:
  CliResult Run(std::vector<std::string> iArgs) {
    iArgs.insert(iArgs.end(), {"--settings", _user.string(), "--admin", _admin.string()});
    return RunInProcess(iArgs);
  }
};

TEST_F(HostileInput, APLMRepositoryNestedTooDeepIsRefusedWithItsPlace) {
  const fs::path deep = _dir / "deep.json";
  WriteBytes(deep, "{\"standards\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  const CliResult r = Run({"--plm-repository", deep.string(), "set", "main", "pusStandardPLMAdd", "K-1"});
  EXPECT_EQ(r.code, 5);
  EXPECT_NE(r.err.find(deep.string() + ":1:46: nested more than 32 levels deep"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(_user));
}

TEST_F(HostileInput, StandardFilesWhoseNamesAreNotTextAreNotOffered) {
  const fs::path drafting = _dir / "standards" / "drafting";
  fs::create_directories(drafting);
  for (const char* name : {"ISO.xml", "\xff\xfe.xml", "Norme-\xe9.xml", "Red\x1b[31m.xml", "Two\nlines.xml"})
    WriteBytes(drafting / name, "<standard/>");
  const std::string folder = (_dir / "standards").string();
  const CliResult shown = Run({"--standards", folder, "show", "main"});
  EXPECT_EQ(shown.code, 0);
  // Named, escaped, in the warning; none of them among the lines.
  for (const char* escaped : {"\\xff\\xfe.xml", "Norme-\\xe9.xml", "Red\\x1b[31m.xml"})
    EXPECT_NE(shown.err.find(escaped), std::string::npos) << shown.err;
  EXPECT_EQ(shown.err.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.out.find("Norme"), std::string::npos) << shown.out;
  for (const char* name : {"\xff\xfe", "Norme-\xe9", "Red\x1b[31m"}) {
    const CliResult set = Run({"--standards", folder, "set", "main", "cmbStandardName", name});
    EXPECT_EQ(set.code, 4) << set.err;
    EXPECT_FALSE(fs::exists(_user)) << "a standard that is not offered was stored";
  }
  EXPECT_EQ(Run({"--standards", folder, "set", "main", "cmbStandardName", "ISO"}).code, 0);
}

TEST_F(HostileInput, AStoredTextWithEscapeSequencesIsAWarningAndNeverReachesTheTerminal) {
  ASSERT_EQ(Run({"set", "administration", "FrameAndTitleBlockPath", "/srv/blocks"}).code, 0);
  std::string text = ReadBytes(_user);
  const std::size_t at = text.find("/srv/blocks");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 0, "\\u001b]0;owned\\u0007\\u001b[2J");
  WriteBytes(_user, text);
  const CliResult got = Run({"get", "administration", "FrameAndTitleBlockPath"});
  EXPECT_EQ(got.code, 0);
  EXPECT_EQ(got.out, "\n"); // the default: no folder
  EXPECT_NE(got.err.find("settings.json:"), std::string::npos) << got.err;
  EXPECT_NE(got.err.find("\\x1b]0;owned\\x07\\x1b[2J/srv/blocks\" holds control characters"), std::string::npos)
      << got.err;
  // Whatever prints it (the raw stored value, a listing), no control character goes out.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"get", "DrwFolderTitleBlock", "--raw"},
                                               std::vector<std::string>{"list"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ((r.out + r.err).find('\x1b'), std::string::npos) << args.front();
    EXPECT_EQ((r.out + r.err).find('\x07'), std::string::npos) << args.front();
  }
  EXPECT_NE(Run({"get", "DrwFolderTitleBlock", "--raw"}).out.find("\\x1b[2J/srv/blocks"), std::string::npos);
  // The value stays in the file until the setting is changed.
  EXPECT_NE(ReadBytes(_user).find("\\u001b[2J/srv/blocks"), std::string::npos);
}

} // namespace
