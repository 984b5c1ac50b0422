// A site's policy: drop-in policy files beside the administrator's file, check before deploying,
// dump and load. Every run works on a temporary folder (--settings, --admin), never on the
// machine's own configuration folders.
#include "SettingsFileSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

class AppPolicy : public SettingsFolderTest {
protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    _dropins = _dir / "admin.d";
    fs::create_directory(_dropins);
  }

  // The real binary, as a deployment pipeline runs it.
  CliResult RunBinary(const std::vector<std::string>& iArgs) {
    std::string cmd = "env -u DRAFTING_OPTIONS_SETTINGS -u DRAFTING_OPTIONS_ADMIN -u XDG_CONFIG_HOME HOME=" +
                      ShellQuote(_dir.string()) + " XDG_CONFIG_DIRS=" + ShellQuote(_dir.string()) + " " +
                      ShellQuote(ZEP_APP_BINARY) + " --settings " + ShellQuote(_user.string()) + " --admin " +
                      ShellQuote(_admin.string());
    for (const std::string& a : iArgs) cmd += " " + ShellQuote(a);
    return RunShell(cmd, _dir);
  }

  // Every file of the folder and its bytes, the output files of RunShell left out.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(_dir))
      if (e.is_regular_file() && e.path().filename() != "out.txt" && e.path().filename() != "err.txt")
        files[e.path().string()] = ReadBytes(e.path());
    return files;
  }

  static std::string Attr(const std::string& iRepo, const std::string& iAttr, const std::string& iEntry) {
    return R"({"settings": {")" + iRepo + R"(": {")" + iAttr + R"(": )" + iEntry + "}}}";
  }

  fs::path _dropins;
};

TEST_F(AppPolicy, DropInsApplyAfterTheAdministratorsFileInNameOrder) {
  ASSERT_EQ(0, Run({"default", "DrwViewFrame", "off"}).code);
  // Later files win for defaults; a lock in any file holds, whatever later files say.
  WriteBytes(_dropins / "10-views.json", Attr("DraftingOptions", "DrwViewFrame", R"({"int": 1})"));
  WriteBytes(_dropins / "20-units.json", Attr("DraftingOptions", "DrwPaperLengthUnit", R"({"int": 5, "locked": true, "by": "units-team"})"));
  WriteBytes(_dropins / "30-late.json", Attr("DraftingOptions", "DrwPaperLengthUnit", R"({"int": 1})"));
  WriteBytes(_dropins / "05-ignored.json.disabled", "not json at all");
  WriteBytes(_dropins / ".hidden.json", "not json either");

  CliResult r = Run({"get", "DrwViewFrame", "--raw"});
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ("1\n", r.out);
  EXPECT_EQ("", r.err); // the files not named *.json (or hidden) are not read
  EXPECT_EQ("5\n", Run({"get", "DrwPaperLengthUnit", "--raw"}).out);

  r = Run({"set", "general", "cmbPaperLengthUnit", "mm"});
  EXPECT_EQ(3, r.code);
  EXPECT_NE(std::string::npos, r.err.find("units-team")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("20-units.json")) << r.err;

  // locks says where each entry comes from.
  r = Run({"locks", "--json"});
  ASSERT_EQ(0, r.code) << r.err;
  std::map<std::string, std::string> from;
  for (const auto& row : nlohmann::json::parse(r.out)) from[row["attribute"]] = row["file"];
  EXPECT_EQ((_dropins / "20-units.json").string(), from["DrwPaperLengthUnit"]);
  EXPECT_EQ((_dropins / "10-views.json").string(), from["DrwViewFrame"]);
  r = Run({"locks"});
  EXPECT_NE(std::string::npos, r.out.find("Drop-in policy file: " + (_dropins / "30-late.json").string())) << r.out;

  // Writes go to admin.json only; a lock held by a drop-in is changed in that file.
  const std::string before = ReadBytes(_dropins / "20-units.json");
  r = Run({"unlock", "DrwPaperLengthUnit"});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find("20-units.json")) << r.err;
  ASSERT_EQ(0, Run({"lock", "general", "checkViewFrame", "off"}).code);
  EXPECT_EQ("0\n", Run({"get", "DrwViewFrame", "--raw"}).out);
  EXPECT_EQ(before, ReadBytes(_dropins / "20-units.json"));
  EXPECT_NE(std::string::npos, ReadBytes(_admin).find("\"locked\": true"));
  // A lock of admin.json that a drop-in locks at another value is refused before writing.
  const std::string admin = ReadBytes(_admin);
  r = Run({"lock", "general", "cmbPaperLengthUnit", "mm"});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find("20-units.json")) << r.err;
  EXPECT_EQ(admin, ReadBytes(_admin));
}

// Without --admin, the drop-ins are those of the system-wide folder found through XDG_CONFIG_DIRS,
// even when no admin.json is there.
TEST_F(AppPolicy, SystemDropInsApplyWithoutAnAdministratorsFile) {
  const fs::path system = _dir / "xdg" / "drafting-options" / "admin.d";
  fs::create_directories(system);
  WriteBytes(system / "10-frame.json", Attr("DraftingOptions", "DrwViewFrame", R"({"int": 0, "locked": true, "by": "ops"})"));
  const std::string run = "env -u DRAFTING_OPTIONS_ADMIN -u XDG_CONFIG_HOME HOME=" + ShellQuote(_dir.string()) +
                          " XDG_CONFIG_DIRS=" + ShellQuote((_dir / "xdg").string()) + " " + ShellQuote(ZEP_APP_BINARY) +
                          " --settings " + ShellQuote(_user.string()) + " ";
  CliResult r = RunShell(run + "set general checkViewFrame on", _dir);
  EXPECT_EQ(3, r.code);
  EXPECT_NE(std::string::npos, r.err.find("Locked by ops in " + (system / "10-frame.json").string())) << r.err;
  r = RunShell(run + "check", _dir);
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_NE(std::string::npos, r.out.find("10-frame.json: ok")) << r.out;
  EXPECT_FALSE(fs::exists(_dir / "xdg" / "drafting-options" / "admin.json"));
}

TEST_F(AppPolicy, AFaultInADropInFailsClosedNamingIt) {
  ASSERT_EQ(0, Run({"set", "general", "checkViewFrame", "off"}).code);
  const std::string user = ReadBytes(_user);
  const fs::path bad = _dropins / "50-bad.json";
  WriteBytes(bad, "{\"settings\": {\"DraftingOptions\": {\"DrwViewFrame\": {\"int\": 1, \"locked\": tru}}}}");
  CliResult r = Run({"set", "general", "checkViewFrame", "on"});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find(bad.string() + ":1:")) << r.err;
  r = Run({"lock", "DrwViewFrame"});
  EXPECT_EQ(5, r.code);
  EXPECT_FALSE(fs::exists(_admin));
  r = Run({"get", "DrwViewFrame", "--raw"}); // reading goes on, with the fault said
  EXPECT_EQ(0, r.code);
  EXPECT_NE(std::string::npos, r.err.find(bad.string())) << r.err;

  // Two files locking one setting at different values: a fault naming both; the first holds.
  WriteBytes(_dropins / "10-first.json", Attr("DraftingOptions", "DrwViewFrame", R"({"int": 1, "locked": true})"));
  WriteBytes(bad, Attr("DraftingOptions", "DrwViewFrame", R"({"int": 0, "locked": true})"));
  r = Run({"set", "general", "checkViewFrame", "on"});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find(bad.string() + ":1:")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("10-first.json")) << r.err;
  EXPECT_EQ("on\n", Run({"get", "general", "checkViewFrame"}).out);
  // The same value locked twice is no conflict.
  WriteBytes(bad, Attr("DraftingOptions", "DrwViewFrame", R"({"int": 1, "locked": true})"));
  EXPECT_EQ(0, Run({"reset", "--all"}).code);
  EXPECT_EQ(user, ReadBytes(_user)); // the locked value of the user stays
  // A drop-in folder that is a file cannot be trusted either.
  fs::remove_all(_dropins);
  WriteBytes(_dropins, "");
  EXPECT_EQ(5, Run({"set", "general", "checkViewFrame", "on"}).code);
}

TEST_F(AppPolicy, CheckReportsEveryFaultAndWritesNothing) {
  // Nothing to check is sound.
  CliResult r = RunBinary({"check"});
  EXPECT_EQ(0, r.code) << r.err;
  ASSERT_EQ(0, RunBinary({"lock", "general", "checkViewFrame", "on"}).code);
  WriteBytes(_dropins / "10-good.json", Attr("DraftingOptions", "DrwPaperLengthUnit", R"({"int": 5})"));
  r = RunBinary({"check"});
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_NE(std::string::npos, r.out.find(_admin.string() + ": ok")) << r.out;
  EXPECT_NE(std::string::npos, r.out.find("10-good.json: ok")) << r.out;

  // Every fault, each with its place; nothing written, no lock file made.
  const fs::path bad = _dropins / "20-bad.json";
  WriteBytes(bad, "{\n  \"settings\": {\"DraftingOptions\": {\n    \"DrwViewFrame\": {\"int\": \"on\"},\n"
                  "    \"NoSuchAttribute\": {\"int\": 1},\n    \"DrwPaperLengthUnit\": {\"int\": 999}\n  }}\n}\n");
  const auto before = Files();
  r = RunBinary({"check"});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find(bad.string() + ":3:")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(bad.string() + ":4:")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find(bad.string() + ":5:")) << r.err;
  EXPECT_EQ(before, Files());
  // The files named, alone.
  r = RunBinary({"check", (_dropins / "10-good.json").string()});
  EXPECT_EQ(0, r.code) << r.err;
  EXPECT_EQ(5, RunBinary({"check", (_dir / "missing.json").string()}).code);
  // As user's files: a lock does not belong there; a syntax error is placed.
  WriteBytes(_dir / "user.json", Attr("DraftingOptions", "DrwViewFrame", R"({"int": 1, "locked": true})"));
  r = RunBinary({"check", "--user", (_dir / "user.json").string()});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find("user.json:1:")) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("administrator")) << r.err;
  WriteBytes(_dir / "user.json", "{\"settings\": ");
  EXPECT_EQ(5, RunBinary({"check", "--user", (_dir / "user.json").string()}).code);
}

TEST_F(AppPolicy, DumpThenLoadGivesBackTheSameFiles) {
  for (const std::vector<std::string>& set :
       {std::vector<std::string>{"set", "general", "cmbPaperLengthUnit", "inch"},
        {"set", "grid", "editorGridSpacing", "2.5cm", "--range", "2"},
        {"set", "administration", "FrameAndTitleBlockPath", "/srv/cad/title blocks"},
        {"set", "main", "cmbStandardName", "JIS"},
        {"set", "general", "checkViewFrame", "off"}})
    ASSERT_EQ(0, Run(set).code) << Run(set).err;
  const std::string user = ReadBytes(_user);

  CliResult dump = RunBinary({"dump"});
  ASSERT_EQ(0, dump.code) << dump.err;
  WriteBytes(_dir / "dump.json", dump.out);
  ASSERT_EQ(0, Run({"reset", "--all"}).code);
  ASSERT_NE(user, ReadBytes(_user));
  CliResult r = RunBinary({"load", (_dir / "dump.json").string()});
  ASSERT_EQ(0, r.code) << r.err;
  EXPECT_EQ(user, ReadBytes(_user));
  // Loaded again, nothing changes.
  r = Run({"load", (_dir / "dump.json").string()});
  EXPECT_NE(std::string::npos, r.out.find("Loaded 0 settings")) << r.out;
  EXPECT_EQ(user, ReadBytes(_user));

  // --changed as locks: a drop-in that locks what the reference workstation changed.
  dump = Run({"dump", "--changed", "--as", "locks"});
  ASSERT_EQ(0, dump.code) << dump.err;
  const nlohmann::json changed = nlohmann::json::parse(dump.out);
  EXPECT_EQ(true, changed["settings"]["DraftingOptions"]["DrwPaperLengthUnit"]["locked"]);
  EXPECT_FALSE(changed["settings"]["DraftingOptions"].contains("DrwViewFrameColor"));
  WriteBytes(_dropins / "50-reference.json", dump.out);
  EXPECT_EQ(0, Run({"check"}).code);
  EXPECT_EQ(3, Run({"set", "general", "cmbPaperLengthUnit", "mm"}).code);

  // A faulty file loads nothing.
  fs::remove(_dropins / "50-reference.json");
  ASSERT_EQ(0, Run({"reset", "--all"}).code);
  const std::string reset = ReadBytes(_user);
  WriteBytes(_dir / "bad.json", "{\"settings\": {\"DraftingOptions\": {\"DrwPaperLengthUnit\": {\"int\": 5},"
                                " \"DrwViewFrame\": {\"text\": \"x\"}}}}");
  r = Run({"load", (_dir / "bad.json").string()});
  EXPECT_EQ(5, r.code);
  EXPECT_NE(std::string::npos, r.err.find("bad.json:1:")) << r.err;
  EXPECT_EQ(reset, ReadBytes(_user));
}

} // namespace

namespace {

// A file written by hand gives a whole number where a double is kept: it is taken, and saves of
// other settings (past what the repository keeps track of, and after another process wrote the
// file) leave it as it was written.
TEST_F(AppPolicy, WholeNumbersAreTakenForDoublesAndKeptAsWritten) {
  WriteBytes(_user, "{\"settings\": {\"DraftingOptions\": {\"DrwViewAxisLength\": {\"int\": 40}, "
                    "\"DrwViewFrame\": {\"int\": 1}}}}\n");
  WriteBytes(_admin, Attr("DrwSketcherSpecific", "Drw_settings_GridPrimarySpacing", R"({"int": [20, 10000, 1000000, 1, 1]})"));
  zepapp::ZEPAppSettingsFile store;
  ASSERT_EQ(S_OK, zepapp::LoadSettingsFiles(store, {_user.string(), _admin.string()})) << store.LastError();
  EXPECT_TRUE(store.LoadWarnings().empty());
  const ZEPSysSettingRepository* grid = ZEPSysSettingRepository::GetRepository("DrwSketcherSpecific");
  ASSERT_NE(nullptr, grid);
  EXPECT_EQ(zepapp::ZEPAppValue(std::vector<double>{20, 10000, 1000000, 1, 1}),
            *grid->Effective("Drw_settings_GridPrimarySpacing"));
  ZEPSysSettingRepository* repo = ZEPSysSettingRepository::GetRepository("DraftingOptions");
  ASSERT_NE(nullptr, repo);
  double length = 0;
  EXPECT_EQ(1, repo->ReadAttr("DrwViewAxisLength", &length));
  EXPECT_EQ(40.0, length);
  for (int round = 0; round < 2; ++round) {
    if (round == 1) WriteBytes(_user, ReadBytes(_user) + "\n"); // another process wrote it meanwhile
    for (int k = 0; k < 100; ++k) {
      const int frame = (k + round) % 2;
      ASSERT_EQ(1, repo->WriteAttr("DrwViewFrame", &frame, 1));
    }
    ASSERT_EQ(S_OK, store.SaveAll()) << store.LastError();
    const nlohmann::json file = nlohmann::json::parse(ReadBytes(_user));
    EXPECT_EQ(nlohmann::json({{"int", 40}}), file["settings"]["DraftingOptions"]["DrwViewAxisLength"]) << round;
  }
}

} // namespace
