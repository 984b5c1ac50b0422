// The settings files: round trips, atomic saves under failure, and faulty files.
#include "SettingsFileSupport.h"
#include "ZEPAppSettingsFile.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <set>

using namespace zepapp;
namespace fs = std::filesystem;

namespace {

// Collects the name of every entry directly inside iDir, not its subfolders, into a set so order
// does not matter; the save tests compare it with the names they expect, so a temporary file left
// beside the settings file shows up as an extra name.
std::set<std::string> Entries(const fs::path& iDir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(iDir)) names.insert(e.path().filename().string());
  return names;
}

// Line and column of an offset of ASCII text, counted by hand.
std::pair<int, int> Place(const std::string& iText, std::size_t iOffset) {
  const std::string before = iText.substr(0, iOffset);
  const std::size_t nl = before.rfind('\n');
  const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
  const int column = static_cast<int>(nl == std::string::npos ? iOffset + 1 : iOffset - nl);
  return {line, column};
}

// POSIX file operations that fail at one chosen step and count the files they create.
class FaultyOps : public ZEPAppPosixFileOps {
public:
  // Each step names one file operation of a save; None lets every call through. The failed-save
  // test also uses a step's integer value, so CreateStep gives 101 and RenameStep 106.
  enum Step { None, CreateStep, WriteStep, FlushStep, SyncStep, CloseStep, RenameStep, SyncDirStep };
  // Public and read on every call, so a test can switch a fault on or off between saves through
  // the shared pointer it gave the store.
  Step failAt = None;
  // Counts every call to Create, the one made to fail included, so a test can show that a save
  // opened no file at all.
  int creates = 0;

  int Create(const std::string& p, int m, std::FILE*& f) override {
    ++creates;
    // A Create fault returns before anything is created and leaves f unassigned, so no temporary
    // file exists yet.
    return failAt == CreateStep ? ENOSPC : ZEPAppPosixFileOps::Create(p, m, f);
  }
  int Write(std::FILE* f, const char* d, std::size_t n) override {
    if (failAt != WriteStep) return ZEPAppPosixFileOps::Write(f, d, n);
    ZEPAppPosixFileOps::Write(f, d, n / 2); // a disk that fills up half way
    // Reporting ENOSPC after the partial write leaves a half-written temporary file, which the
    // test then expects to be gone from the folder.
    return ENOSPC;
  }
  // Flush and Sync faults skip the real call and report EIO.
  int Flush(std::FILE* f) override { return failAt == FlushStep ? EIO : ZEPAppPosixFileOps::Flush(f); }
  int Sync(std::FILE* f) override { return failAt == SyncStep ? EIO : ZEPAppPosixFileOps::Sync(f); }
  int Close(std::FILE* f) override {
    // The real Close always runs first, so the FILE is released even when a fault is faked; only
    // the returned code becomes EIO.
    int err = ZEPAppPosixFileOps::Close(f);
    return failAt == CloseStep ? EIO : err;
  }
  int Rename(const std::string& a, const std::string& b) override {
    // EXDEV is returned without renaming, so the old file keeps its bytes and the temporary file
    // is still on disk when the store sees the failure.
    return failAt == RenameStep ? EXDEV : ZEPAppPosixFileOps::Rename(a, b);
  }
  // A SyncDir fault comes after a rename that really happened, so the new file is already in place
  // when EIO is reported.
  int SyncDir(const std::string& d) override { return failAt == SyncDirStep ? EIO : ZEPAppPosixFileOps::SyncDir(d); }
};

// Tests use the _dir, _user and _admin paths this fixture inherits from SettingsFolderTest.
class SettingsFileTest : public SettingsFolderTest {
protected:
  // Loads the files into ioStore as a new run does, the last run's repositories closed.
  long Reload(ZEPAppSettingsFile& ioStore, const fs::path& iUser, const fs::path& iAdmin) {
    // Both kinds are closed before Load because the tests then find repositories through static
    // lookups such as GetRepository, which must see only what this load opened.
    ZEPSysSettingRepository::CloseAll();
    ZEPSysPreferenceRepository::CloseAll();
    return ioStore.Load(iUser.string(), iAdmin.string());
  }
  long Reload(ZEPAppSettingsFile& ioStore, const fs::path& iAdmin = "") { return Reload(ioStore, _user, iAdmin); }
};

template <class T> std::vector<T> Read(ZEPSysSettingRepository* iRepo, const char* iName, int iCount) {
  // The vector is sized for iCount values and cut to the count ReadAttr reports, so a null
  // repository, a reset attribute or one of another kind gives an empty vector; Read<int> on the
  // doubles in "Dbl" is one such case.
  std::vector<T> v(static_cast<std::size_t>(iCount));
  int n = iRepo ? iRepo->ReadAttr(iName, v.data(), iCount) : 0;
  v.resize(static_cast<std::size_t>(n));
  return v;
}

// A store that could not read iFile writes nothing to it: no save of the user's file; no lock,
// with or without a value, and no default in the administrator's. iFile still holds iText.
void ExpectNothingWritten(ZEPAppSettingsFile& ioStore, const fs::path& iFile, bool iAdmin, const std::string& iText) {
  // Any value will do; the checks are only that each write is refused and the file is unchanged.
  const int v = 9;
  if (iAdmin) {
    // For the administrator's file each way of writing to it must return a negative code: a lock
    // keeping the shown value, a lock with a value, and a default.
    EXPECT_LT(ioStore.Lock("DraftingOptions", "Unit"), 0);
    EXPECT_LT(ioStore.Lock("DraftingOptions", "Unit", std::vector<int>{v}), 0);
    EXPECT_LT(ioStore.SetAdminDefault("DraftingOptions", "Other", std::vector<int>{v}), 0);
  } else {
    // A changed value is needed first, since a save with nothing changed writes nothing and would
    // prove nothing; the failed save must then name the file in LastError.
    ZEPSysSettingRepository* repo = ioStore.OpenSettings("DraftingOptions");
    repo->WriteAttr("Unit", &v, 1);
    EXPECT_LT(repo->SaveRepository(), 0);
    EXPECT_NE(std::string::npos, ioStore.LastError().find(iFile.string())) << ioStore.LastError();
  }
  // Compared byte for byte, so even a rewrite that reformats the same content would fail.
  EXPECT_EQ(iText, ReadBytes(iFile));
}

} // namespace

TEST_F(SettingsFileTest, RoundTripKeepsEveryKindWithDefaultsAndLocks) {
  // The name recorded for a lock this run makes comes from USER, as the "Locked by alice" text
  // below shows.
  ScopedEnv who("USER", "alice");
  // The administrator's file locks DrwPaperLengthUnit at 2, gives Drw_GridSpacing an unlocked
  // default of 5.0 and 6.0, and gives a preference a default of 7.
  WriteBytes(_admin, R"({"format": 1,
  "settings": {"DraftingOptions": {
    "DrwPaperLengthUnit": {"int": 2, "locked": true, "by": "cad-admin"},
    "Drw_GridSpacing": {"double": [5.0, 6.0]}}},
  "preferences": {"DraftingOptions": {"dlgPropTbBehaviorX": {"int": 7}}}})");
  // The user's file is reached through a link to a file that does not exist yet.
  fs::create_directory(_dir / "real");
  // The link points into a folder where mine.json is still missing; the checks after the first
  // block show the save created the target and kept the link instead of replacing it with a plain
  // file.
  fs::create_symlink(_dir / "real" / "mine.json", _user);

  // Extremes of each kind, the largest double, a tiny negative one, INT_MIN, INT_MAX and UINT_MAX,
  // check that the written text reads back to exactly the same values.
  const std::vector<double> dbl = {0.1, -1e-300, 1.7976931348623157e308};
  const std::vector<int> ints = {INT_MIN, 0, INT_MAX};
  const std::vector<unsigned> uns = {0u, 255u, UINT_MAX};
  {
    ZEPAppSettingsFile store;
    ASSERT_EQ(S_OK, store.Load(_user.string(), _admin.string())) << store.LastError();
    ZEPSysSettingRepository* opts = store.OpenSettings("DraftingOptions");
    ZEPSysSettingRepository* sketch = store.OpenSettings("DrwSketcherGeneral");
    ZEPSysPreferenceRepository* prefs = store.OpenPreferences("DraftingOptions");
    const double one = -0.25;
    const int pref = 42;
    // WriteAttr returns 1 for an accepted value and 0 for a locked attribute, as the
    // DrwPaperLengthUnit write shows.
    EXPECT_EQ(1, opts->WriteAttr("Dbl", dbl.data(), 3));
    EXPECT_EQ(1, opts->WriteAttr("One", &one, 1));
    EXPECT_EQ(1, opts->WriteAttr("Ints", ints.data(), 3));
    EXPECT_EQ(1, sketch->WriteAttr("Color", uns.data(), 3));
    EXPECT_EQ(1, prefs->WritePreference("dlgPropTbBehaviorY", &pref, 1));
    EXPECT_EQ(0, opts->WriteAttr("DrwPaperLengthUnit", &pref, 1));
    // Each repository is saved on its own; the reload below reads all three back from the user's
    // file.
    EXPECT_EQ(S_OK, opts->SaveRepository()) << store.LastError();
    EXPECT_EQ(S_OK, sketch->SaveRepository()) << store.LastError();
    EXPECT_EQ(S_OK, prefs->SaveRepository()) << store.LastError();
    // Locking without a value keeps the value the attribute shows now.
    EXPECT_EQ(S_OK, store.Lock("DrwSketcherGeneral", "Color")) << store.LastError();
    // A single value is offered and refused, so the lock is in force at once, before this store is
    // destroyed.
    EXPECT_EQ(0, sketch->WriteAttr("Color", uns.data(), 1));
  }
  EXPECT_TRUE(fs::is_symlink(_user));
  EXPECT_TRUE(fs::is_regular_file(_dir / "real" / "mine.json"));

  {
    ZEPAppSettingsFile store;
    // A new store with fresh repositories, so every value below comes from the files the first
    // block wrote.
    ASSERT_EQ(S_OK, Reload(store, _admin)) << store.LastError();
    ZEPSysSettingRepository* opts = ZEPSysSettingRepository::GetRepository("DraftingOptions");
    ZEPSysSettingRepository* sketch = ZEPSysSettingRepository::GetRepository("DrwSketcherGeneral");
    ZEPSysPreferenceRepository* prefs = ZEPSysPreferenceRepository::GetPreferenceRepository("DraftingOptions");
    ASSERT_TRUE(opts && sketch && prefs);
    EXPECT_EQ(dbl, Read<double>(opts, "Dbl", 3));
    EXPECT_EQ(std::vector<double>{-0.25}, Read<double>(opts, "One", 1));
    EXPECT_EQ(ints, Read<int>(opts, "Ints", 3));
    EXPECT_EQ(uns, Read<unsigned>(sketch, "Color", 3));
    EXPECT_EQ(std::vector<int>{42}, Read<int>(prefs, "dlgPropTbBehaviorY", 1));
    EXPECT_EQ(std::vector<int>{7}, Read<int>(prefs, "dlgPropTbBehaviorX", 1));
    // ReadAttr keeps kinds apart: the doubles in "Dbl" read as int give no values.
    EXPECT_TRUE(Read<int>(opts, "Dbl", 3).empty()) << "a double attribute read as int";

    // The administrator's lock holds and says who and where.
    const int three = 3;
    // The user's 42 written earlier was refused, so the administrator's 2 still shows and 3 is
    // refused as well.
    EXPECT_EQ(std::vector<int>{2}, Read<int>(opts, "DrwPaperLengthUnit", 1));
    EXPECT_EQ(0, opts->WriteAttr("DrwPaperLengthUnit", &three, 1));
    ZEPSettingInfo info;
    opts->GetLockInfo("DrwPaperLengthUnit", info);
    EXPECT_TRUE(info.IsLocked());
    // The lock text joins the entry's "by" name with the administrator's file path; the Color lock
    // made by this run carries alice and lives in the same file.
    EXPECT_EQ("Locked by cad-admin in " + _admin.string(), info.GetLockText());
    sketch->GetLockInfo("Color", info);
    EXPECT_EQ("Locked by alice in " + _admin.string(), info.GetLockText());
    // Reset is refused on a locked attribute, and the error names who locked it.
    EXPECT_LT(store.Reset("DraftingOptions", "DrwPaperLengthUnit"), 0);
    EXPECT_NE(std::string::npos, store.LastError().find("cad-admin"));

    // A default is not a lock.
    EXPECT_EQ((std::vector<double>{5.0, 6.0}), Read<double>(opts, "Drw_GridSpacing", 2));
    const double seven = 7.5;
    // Accepted with 1 because a default without a lock does not block the user.
    EXPECT_EQ(1, opts->WriteAttr("Drw_GridSpacing", &seven, 1));

    // The first Unlock removes the lock with S_OK; the second finds nothing to unlock and returns
    // 1, which is not a negative failure code.
    EXPECT_EQ(S_OK, store.Unlock("DrwSketcherGeneral", "Color")) << store.LastError();
    EXPECT_EQ(1, store.Unlock("DrwSketcherGeneral", "Color"));
    // Resetting Dbl removes the user's value; with no administrator's default for it, nothing is
    // read back.
    EXPECT_EQ(S_OK, store.Reset("DraftingOptions", "Dbl")) << store.LastError();
    EXPECT_TRUE(Read<double>(opts, "Dbl", 3).empty());
    // SaveAll writes what is still pending, such as the 7.5 written to Drw_GridSpacing, which no
    // save has written yet.
    EXPECT_EQ(S_OK, store.SaveAll()) << store.LastError();
  }

  ZEPAppSettingsFile store;
  ASSERT_EQ(S_OK, Reload(store, _admin)) << store.LastError();
  ZEPSysSettingRepository* opts = store.OpenSettings("DraftingOptions");
  ZEPSysSettingRepository* sketch = store.OpenSettings("DrwSketcherGeneral");
  // The removed Color lock stays removed after a reload, and the user's single 7.5 now hides the
  // default of 5.0 and 6.0.
  EXPECT_FALSE(sketch->IsLocked("Color"));
  EXPECT_EQ(1, sketch->WriteAttr("Color", uns.data(), 1)) << "unlocked";
  EXPECT_FALSE(opts->HasUserValue("Dbl"));
  EXPECT_EQ(std::vector<double>{7.5}, Read<double>(opts, "Drw_GridSpacing", 2));

  // Resetting everything brings the administrator's defaults back and keeps the locked values.
  EXPECT_EQ(S_OK, store.ResetAll()) << store.LastError();
  EXPECT_EQ((std::vector<double>{5.0, 6.0}), Read<double>(opts, "Drw_GridSpacing", 2));
  // ResetAll clears plain user values such as Ints and preferences too, while the locked 2 remains
  // because it comes from the administrator's file.
  EXPECT_TRUE(Read<int>(opts, "Ints", 3).empty());
  EXPECT_TRUE(Read<int>(store.OpenPreferences("DraftingOptions"), "dlgPropTbBehaviorY", 1).empty());
  EXPECT_EQ(std::vector<int>{2}, Read<int>(opts, "DrwPaperLengthUnit", 1));
}

TEST_F(SettingsFileTest, TextsRoundTripLockAndKeepTheirKind) {
  ScopedEnv who("USER", "alice");
  // This administrator's file has no "format" key and still loads; it locks DrwStandard at "ISO"
  // and gives DrwFolders an empty list.
  WriteBytes(_admin, "{\"settings\": {\"DraftingOptions\": {\n"
                     "  \"DrwStandard\": {\"text\": \"ISO\", \"locked\": true, \"by\": \"cad-admin\"},\n"
                     "  \"DrwFolders\": {\"text\": []}}}}");
  // awkward holds non-ASCII UTF-8, an embedded quote, a backslash, tab, newline, control bytes and
  // an empty text, each of which must be escaped on save and come back unchanged.
  const std::vector<std::string> one = {"Folder"}, none = {},
                                 awkward = {"Dr\xC3\xA4wings \xE6\x97\xA5", "say \"hi\"", "C:\\temp", "tab\tnl\n\x01\x1f", ""};
  std::vector<std::string> read;
  {
    ZEPAppSettingsFile store;
    ASSERT_EQ(S_OK, store.Load(_user.string(), _admin.string())) << store.LastError();
    ZEPSysSettingRepository* opts = store.OpenSettings("DraftingOptions");
    // For texts ReadAttr fills the vector and returns how many it holds.
    EXPECT_EQ(1, opts->ReadAttr("DrwStandard", read));
    EXPECT_EQ(std::vector<std::string>{"ISO"}, read);
    EXPECT_EQ(0, opts->WriteAttr("DrwStandard", one)) << "locked";
    EXPECT_EQ(0, opts->ReadAttr("DrwFolders", read)) << "an empty list is a value";
    EXPECT_EQ(1, opts->WriteAttr("One", one));
    EXPECT_EQ(1, opts->WriteAttr("Awkward", awkward));
    EXPECT_EQ(1, opts->WriteAttr("DrwFolders", none));
    ASSERT_EQ(S_OK, opts->SaveRepository()) << store.LastError();
    // A text is written as a scalar, as a single number is.
    EXPECT_NE(std::string::npos, ReadBytes(_user).find("\"One\": {\n        \"text\": \"Folder\"\n")) << ReadBytes(_user);
    // An empty list is written as an empty array rather than dropped.
    EXPECT_NE(std::string::npos, ReadBytes(_user).find("\"text\": []")) << ReadBytes(_user);
    // Locking at a text, and at the text an attribute shows.
    EXPECT_EQ(S_OK, store.Lock("DraftingOptions", "Locked", std::vector<std::string>{"a", "b"})) << store.LastError();
    EXPECT_EQ(S_OK, store.Lock("DraftingOptions", "Awkward")) << store.LastError();
    // Locking at a value blocks writes just as the administrator's own locks do.
    EXPECT_EQ(0, opts->WriteAttr("Locked", one));
    // What no file can hold is refused before anything is written.
    const std::string admin = ReadBytes(_admin);
    // The message counts texts from 1, so the second text in the list is "text 2".
    EXPECT_LT(store.SetAdminDefault("DraftingOptions", "Bad", std::vector<std::string>{"ok", "\xC3"}), 0);
    EXPECT_NE(std::string::npos, store.LastError().find("text 2 is not valid UTF-8")) << store.LastError();
    // The length 3 keeps the NUL byte inside the text, which is refused as well.
    EXPECT_LT(store.Lock("DraftingOptions", "Bad", std::vector<std::string>{std::string("a\0b", 3)}), 0);
    // Neither refusal touched the administrator's file.
    EXPECT_EQ(admin, ReadBytes(_admin));
    const std::string user = ReadBytes(_user);
    // SetUserValue puts the invalid text in directly, so the refusal has to come from the save;
    // the valid Other write in the same repository is not saved either, and the user's file keeps
    // its bytes.
    opts->SetUserValue("One", std::vector<std::string>{"\xFF"});
    opts->WriteAttr("Other", one);
    EXPECT_LT(opts->SaveRepository(), 0);
    EXPECT_NE(std::string::npos, store.LastError().find("One cannot be saved: text 1")) << store.LastError();
    EXPECT_EQ(user, ReadBytes(_user));
  }

  ZEPAppSettingsFile store;
  ASSERT_EQ(S_OK, Reload(store, _admin)) << store.LastError();
  ZEPSysSettingRepository* opts = store.OpenSettings("DraftingOptions");
  EXPECT_EQ(1, opts->ReadAttr("One", read));
  EXPECT_EQ(one, read);
  // All five awkward texts come back, the empty one included, and the lock that kept the shown
  // value survives the reload.
  EXPECT_EQ(5, opts->ReadAttr("Awkward", read));
  EXPECT_EQ(awkward, read);
  EXPECT_TRUE(opts->IsLocked("Awkward"));
  EXPECT_EQ(0, opts->ReadAttr("DrwFolders", read));
  EXPECT_EQ(2, opts->ReadAttr("Locked", read));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), read);
  // The administrator's document records this run's USER as the one who locked Locked.
  EXPECT_EQ("alice", store.AdminDoc().settings.at("DraftingOptions").at("Locked").by);

  // A text where a number is expected, and the reverse, is a value of the wrong kind; a list
  // of texts takes any number of them.
  std::vector<ZEPAppAttrRule> rules(3);
  // As the warnings below show, a rule with 0 expects "double" values and one with 3 expects
  // "text"; the next field is 1 for Len and kAnyCount for the two text attributes.
  rules[0] = {ZEPAppRepoKind::Setting, "DraftingOptions", "Len", 0, 1, {}};
  rules[1] = {ZEPAppRepoKind::Setting, "DraftingOptions", "Std", 3, kAnyCount, {}};
  rules[2] = {ZEPAppRepoKind::Setting, "DraftingOptions", "Stds", 3, kAnyCount, {}};
  // Len holds a text where a double is expected, Std a double where a text is expected, and Stds
  // three texts.
  WriteBytes(_user, "{\"settings\": {\"DraftingOptions\": {\n"
                    "  \"Len\": {\"text\": \"5\"},\n"
                    "  \"Std\": {\"double\": 5},\n"
                    "  \"Stds\": {\"text\": [\"ISO\", \"ANSI\", \"JIS\"]}}}}");
  ZEPAppSettingsFile checked;
  checked.SetRules(rules);
  // The administrator's path names no existing file, and the load still succeeds.
  ASSERT_EQ(S_OK, Reload(checked, _dir / "other_admin.json"));
  // Wrong kinds are warnings, not load errors: the load returns S_OK and each wrong value is
  // dropped.
  ASSERT_EQ(2u, checked.LoadWarnings().size());
  EXPECT_EQ(_user.string() + ":2:19: settings/DraftingOptions/Len: holds \"text\" values, expected \"double\"; "
                             "the default is used instead",
            checked.LoadWarnings()[0].Text());
  EXPECT_EQ(_user.string() + ":3:21: settings/DraftingOptions/Std: holds \"double\" values, expected \"text\"; "
                             "the default is used instead",
            checked.LoadWarnings()[1].Text());
  opts = checked.OpenSettings("DraftingOptions");
  // The dropped value leaves no user value behind.
  EXPECT_FALSE(opts->HasUserValue("Len"));
  EXPECT_EQ(3, opts->ReadAttr("Stds", read));
  // Rules apply to the administrator's defaults too, so a text default for Len is refused.
  EXPECT_LT(checked.SetAdminDefault("DraftingOptions", "Len", std::vector<std::string>{"5"}), 0);
  EXPECT_NE(std::string::npos, checked.LastError().find("expected \"double\"")) << checked.LastError();
}

TEST_F(SettingsFileTest, SavesKeepWhatAnotherProcessWroteSinceTheLoad) {
  // Parses the user's file as it is on disk now: -1 if it does not parse, no value if R lacks the
  // attribute, -2 if the value is not a list of ints, otherwise the first int.
  auto stored = [&](const char* iAttr) -> std::optional<int> {
    ZEPAppSettingsDoc doc;
    if (!ParseSettingsText(ReadBytes(_user), "", false, doc).empty()) return -1;
    const auto& entries = doc.settings["R"];
    auto it = entries.find(iAttr);
    if (it == entries.end()) return std::nullopt;
    const auto* ints = std::get_if<std::vector<int>>(&*it->second.value);
    return ints ? ints->at(0) : -2;
  };
  // The other process's file changes A to 2, keeps C at 1, adds E and keeps W's double.
  const std::string other = "{\"settings\": {\"R\": {\"A\": {\"int\": 2}, \"C\": {\"int\": 1}, "
                            "\"E\": {\"int\": 5}, \"W\": {\"double\": 1}}}}";
  // Loaded from a file, or from none; either way another process writes before each save.
  for (bool fileAtLoad : {true, false}) {
    SCOPED_TRACE(fileAtLoad ? "a file at load" : "no file at load");
    // Each pass starts from a removed file, so the pass without a file really has none at load.
    fs::remove(_user);
    if (fileAtLoad)
      WriteBytes(_user, "{\"settings\": {\"R\": {\"A\": {\"int\": 1}, \"C\": {\"int\": 1}, "
                        "\"W\": {\"double\": 1}}}}");
    ZEPAppSettingsFile store;
    std::vector<ZEPAppAttrRule> rules(5);
    for (std::size_t k = 0; k < rules.size(); ++k)
      rules[k] = {ZEPAppRepoKind::Setting, "R", std::string(1, "ABCEW"[k]), 1, 1, {}};
    store.SetRules(rules); // W holds a double where an int is expected: reported, never applied
    ASSERT_EQ(S_OK, Reload(store));
    ZEPSysSettingRepository* repo = store.OpenSettings("R");
    // Written after the load and before any save, as another process would.
    WriteBytes(_user, other);
    const int three = 3, four = 4, six = 6;
    repo->WriteAttr("B", &three, 1);
    if (fileAtLoad) store.Reset("R", "C");
    ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
    EXPECT_EQ(2, stored("A")) << "changed by the other process, not by this one";
    EXPECT_EQ(3, stored("B"));
    // With a file at load, the reset removes C although the other process wrote it; without one,
    // this run never touched C and the other process's 1 stays.
    EXPECT_EQ(fileAtLoad ? std::nullopt : std::optional<int>(1), stored("C"));
    // E exists only in the other process's file and survives because this run never wrote it.
    EXPECT_EQ(5, stored("E"));
    EXPECT_EQ(-2, stored("W")) << "the double left out stays as it was";
    // Again after this run's own save, and once more after another rewrite.
    repo->WriteAttr("B", &four, 1);
    ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
    EXPECT_EQ(2, stored("A"));
    // Changes A from 2 to 7 in the text this run's save wrote; the search finds A because no other
    // attribute holds an int 2 at this point.
    WriteBytes(_user, std::string(ReadBytes(_user)).replace(ReadBytes(_user).find("\"int\": 2"), 8, "\"int\": 7"));
    repo->WriteAttr("W", &six, 1); // the value left out is replaced once this run sets it ...
    ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
    // A keeps the other process's 7 through this run's saves since this run never changed A.
    EXPECT_EQ(7, stored("A"));
    EXPECT_EQ(4, stored("B"));
    EXPECT_EQ(6, stored("W"));
    EXPECT_EQ(S_OK, store.Reset("R", "W")); // ... and then reset like any other
    EXPECT_EQ(std::nullopt, stored("W"));
    EXPECT_EQ(7, stored("A"));
  }

  // A repository the other process added, opened after a save that failed, gets its values.
  auto ops = std::make_shared<FaultyOps>();
  // The file holds only repository R when this store loads.
  WriteBytes(_user, "{\"settings\": {\"R\": {\"A\": {\"int\": 1}}}}");
  ZEPAppSettingsFile store(ops);
  ASSERT_EQ(S_OK, Reload(store));
  ZEPSysSettingRepository* repo = store.OpenSettings("R");
  // After the load, another process adds repository S with X = 9.
  WriteBytes(_user, "{\"settings\": {\"R\": {\"A\": {\"int\": 1}}, \"S\": {\"X\": {\"int\": 9}}}}");
  const int two = 2;
  repo->WriteAttr("A", &two, 1);
  // The save fails at the rename, so the user's file still holds the other process's text.
  ops->failAt = FaultyOps::RenameStep;
  EXPECT_LT(repo->SaveRepository(), 0);
  ops->failAt = FaultyOps::None;
  // S, opened only now, shows the 9 from the file as it is after the failed save.
  EXPECT_EQ(std::vector<int>{9}, Read<int>(store.OpenSettings("S"), "X", 1));
  ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
  // The later save of R keeps S's X in the file.
  EXPECT_NE(std::string::npos, ReadBytes(_user).find("\"X\"")) << ReadBytes(_user);
}

// A file read without a document (a sound user's file) gets a changed value in place: the
// attribute is found past texts holding braces, quotes and escapes and past a repository and a
// section of the same names, the rest of the text stays as written, and what this run wrote
// back unchanged does not undo what another process wrote meanwhile.
TEST_F(SettingsFileTest, ChangedValueOfAQuicklyReadFileIsWrittenInPlace) {
  // T's texts hold a closing brace, an escaped quoted "A" with a colon and a brace, and a
  // backslash, which a search for A's value must pass over; repository S and the preferences' R
  // each hold another A, and R's A has a space before its colon.
  const std::string before = "{\"settings\": {\"S\": {\"A\": {\"int\": 8}},\n"
                             "  \"R\": {\"T\": {\"text\": [\"}\", \"\\\"A\\\": {\", \"a\\\\\"]},\n"
                             "    \"A\": {\"int\" : 1},   \"B\": {\"double\": [1, 2]}}},\n"
                             " \"preferences\": {\"R\": {\"A\": {\"int\": 5}}}}\n";
  WriteBytes(_user, before);
  ZEPAppSettingsFile store;
  ASSERT_EQ(S_OK, Reload(store));
  ZEPSysSettingRepository* repo = store.OpenSettings("R");
  const int two = 2;
  repo->WriteAttr("A", &two, 1);
  ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
  std::string expected = before;
  // Only A's 11-character object is replaced, by the indented form a save writes; every other
  // byte, the odd spacing and the final newline included, must stay as it was.
  expected.replace(expected.find("{\"int\" : 1}"), 11, "{\n        \"int\": 2\n      }"); // as a save writes it
  EXPECT_EQ(expected, ReadBytes(_user));

  // Another process changes B; this run writes B back as it read it and changes A: B keeps the
  // other process's value.
  WriteBytes(_user, std::string(expected).replace(expected.find("[1, 2]"), 6, "[3, 4]"));
  const double b[2] = {1, 2};
  const int three = 3;
  // B is written with the values it held at load, so it is not a change of this run; only A counts
  // as changed.
  repo->WriteAttr("B", b, 2);
  repo->WriteAttr("A", &three, 1);
  ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
  ZEPAppSettingsDoc doc;
  // The in-place edits must still leave a file that parses.
  ASSERT_TRUE(ParseSettingsText(ReadBytes(_user), "", false, doc).empty()) << ReadBytes(_user);
  // B keeps the other process's [3, 4], while A, S's A, the preferences' A and T's texts hold what
  // this run and the original text gave them.
  EXPECT_EQ(ZEPAppValue(std::vector<double>{3, 4}), doc.settings["R"]["B"].value);
  EXPECT_EQ(ZEPAppValue(std::vector<int>{3}), doc.settings["R"]["A"].value);
  EXPECT_EQ(ZEPAppValue(std::vector<int>{8}), doc.settings["S"]["A"].value);
  EXPECT_EQ(ZEPAppValue(std::vector<int>{5}), doc.preferences["R"]["A"].value);
  EXPECT_EQ(ZEPAppValue(std::vector<std::string>{"}", "\"A\": {", "a\\"}), doc.settings["R"]["T"].value);
}

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  auto ops = std::make_shared<FaultyOps>();
  ZEPAppSettingsFile store(ops);
  ASSERT_EQ(S_OK, store.Load(_user.string()));
  ZEPSysSettingRepository* repo = store.OpenSettings("DraftingOptions");
  int value = 1;
  repo->WriteAttr("DrwPaperLengthUnit", &value, 1);
  // A first successful save creates the file every failure below must leave unchanged.
  ASSERT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
  const std::string old = ReadBytes(_user);
  // The only names allowed in the folder after any save: the settings file and its lock file.
  const std::set<std::string> onlyTheFile = {"settings.json", "settings.json.lock"};

  for (auto step : {FaultyOps::CreateStep, FaultyOps::WriteStep, FaultyOps::FlushStep, FaultyOps::SyncStep,
                    FaultyOps::CloseStep, FaultyOps::RenameStep}) {
    SCOPED_TRACE(step);
    ops->failAt = step;
    // Each pass gives a value the file does not hold, 100 plus the step's number, so every save
    // has a real change to write.
    value = 100 + step;
    ASSERT_EQ(1, repo->WriteAttr("DrwPaperLengthUnit", &value, 1));
    // Every fault must give a negative code, name the user's file, keep the old bytes and leave no
    // temporary file.
    EXPECT_LT(repo->SaveRepository(), 0);
    EXPECT_NE(std::string::npos, store.LastError().find(_user.string())) << store.LastError();
    EXPECT_EQ(old, ReadBytes(_user));
    EXPECT_EQ(onlyTheFile, Entries(_dir));
  }

  // A failed save keeps the change pending: the next save writes it.
  ops->failAt = FaultyOps::None;
  // The last pending value, 106 from the rename pass, is written now.
  EXPECT_EQ(S_OK, repo->SaveRepository()) << store.LastError();
  EXPECT_NE(old, ReadBytes(_user));

  // Syncing the folder comes after the rename: the file is new, but the save is not durable.
  ops->failAt = FaultyOps::SyncDirStep;
  value = 500;
  repo->WriteAttr("DrwPaperLengthUnit", &value, 1);
  // The failure names the sync although the rename already happened; the folder still holds only
  // the two names.
  EXPECT_LT(repo->SaveRepository(), 0);
  EXPECT_NE(std::string::npos, store.LastError().find("sync")) << store.LastError();
  EXPECT_EQ(onlyTheFile, Entries(_dir));

  ops->failAt = FaultyOps::None;
  ZEPAppSettingsFile reread;
  // A fresh store reads 500, showing the file was replaced before the folder sync failed.
  ASSERT_EQ(S_OK, Reload(reread));
  EXPECT_EQ(std::vector<int>{500}, Read<int>(reread.OpenSettings("DraftingOptions"), "DrwPaperLengthUnit", 1));

  // A failed save leaves nothing of itself behind: changed back, the value is not written later.
  auto failing = std::make_shared<FaultyOps>();
  failing->failAt = FaultyOps::RenameStep;
  ZEPAppSettingsFile store2(failing);
  ASSERT_EQ(S_OK, Reload(store2));
  ZEPSysSettingRepository* again = store2.OpenSettings("DraftingOptions");
  // Both saves fail; the second sets DrwPaperLengthUnit back to the 500 already on disk.
  for (int v : {7, 500}) {
    again->WriteAttr("DrwPaperLengthUnit", &v, 1);
    again->WriteAttr("New", &v, 1);
    EXPECT_LT(again->SaveRepository(), 0);
  }
  // New is reset before any save succeeds, so it must not reach the file.
  again->ResetAttr("New");
  failing->failAt = FaultyOps::None;
  const int other = 3;
  again->WriteAttr("Other", &other, 1);
  // This save writes Other, while DrwPaperLengthUnit equals the file and New has no value.
  ASSERT_EQ(S_OK, again->SaveRepository()) << store2.LastError();
  ZEPAppSettingsFile last;
  ASSERT_EQ(S_OK, Reload(last));
  ZEPSysSettingRepository* saved = last.OpenSettings("DraftingOptions");
  EXPECT_EQ(std::vector<int>{500}, Read<int>(saved, "DrwPaperLengthUnit", 1));
  EXPECT_EQ(std::vector<int>{3}, Read<int>(saved, "Other", 1));
  EXPECT_FALSE(saved->HasUserValue("New"));
}

TEST_F(SettingsFileTest, SaveWithNothingChangedWritesNothing) {
  auto ops = std::make_shared<FaultyOps>();
  {
    ZEPAppSettingsFile store(ops);
    ASSERT_EQ(S_OK, store.Load(_user.string()));
    ZEPSysSettingRepository* repo = store.OpenSettings("DraftingOptions");
    EXPECT_EQ(S_OK, store.SaveAll());
    // Opening a repository and saving everything with no change calls Create zero times and makes
    // no file.
    EXPECT_EQ(0, ops->creates);
    EXPECT_FALSE(fs::exists(_user)) << "nothing to save creates no file";

    const double spacing[2] = {10.0, 20.0}, other = 3.0;
    repo->WriteAttr("Spacing", spacing, 2);
    EXPECT_EQ(S_OK, repo->SaveRepository());
    // The first real change creates the file once.
    EXPECT_EQ(1, ops->creates);
    // A second save with nothing pending, the same value written again, and a value changed and
    // changed back all count as no change, so Create stays at one call.
    EXPECT_EQ(S_OK, repo->SaveRepository());
    repo->WriteAttr("Spacing", spacing, 2); // same value again
    EXPECT_EQ(S_OK, repo->SaveRepository());
    repo->WriteAttr("Spacing", &other, 1); // changed, then changed back before saving
    repo->WriteAttr("Spacing", spacing, 2);
    EXPECT_EQ(S_OK, repo->SaveRepository());
    EXPECT_EQ(1, ops->creates);
  }
  // The file's time stamp, compared at the end to show no write happened.
  const auto stamp = fs::last_write_time(_user);
  // The same ops is given to the new store, so creates keeps counting from 1.
  ZEPAppSettingsFile store(ops);
  ASSERT_EQ(S_OK, Reload(store));
  // Opening a repository with no user value, saving everything and resetting that repository must
  // leave the file untouched.
  store.OpenSettings("DrwSketcherGeneral");
  EXPECT_EQ(S_OK, store.SaveAll());
  EXPECT_EQ(S_OK, store.ResetAll("DrwSketcherGeneral"));
  EXPECT_EQ(1, ops->creates);
  EXPECT_EQ(stamp, fs::last_write_time(_user));
}

TEST_F(SettingsFileTest, TruncatedFileIsReportedWhereItEndsAndNeverOverwritten) {
  // A user's sample with a format, doubles, ints and an unsigned preference, truncated at every
  // length below.
  const std::string userSample = "{\n  \"format\": 1,\n  \"settings\": {\n    \"DraftingOptions\": {\n"
                                 "      \"Spacing\": {\"double\": [10.5, -0.25e2]},\n"
                                 "      \"Unit\": {\"int\": -3}\n    }\n  },\n"
                                 "  \"preferences\": {\"DraftingOptions\": {\"X\": {\"unsigned\": [7]}}}\n}\n";
  // The administrator's sample adds "locked" and "by", and a lock set to false.
  const std::string adminSample = "{\"settings\": {\"DraftingOptions\": {\n"
                                  "  \"Unit\": {\"int\": 2, \"locked\": true, \"by\": \"root\"},\n"
                                  "  \"Flag\": {\"locked\": false, \"unsigned\": 1}}}}\n";
  for (bool admin : {false, true}) {
    const std::string& sample = admin ? adminSample : userSample;
    const fs::path file = admin ? _admin : _user;
    for (std::size_t len = 0; len < sample.size(); ++len) {
      SCOPED_TRACE((admin ? "admin, " : "user, ") + std::to_string(len) + " bytes");
      const std::string prefix = sample.substr(0, len);
      WriteBytes(file, prefix);
      ZEPAppSettingsFile store;
      // In the administrator's pass the user's path names a missing file, so only the truncated
      // file can fail; the user's pass gives an empty administrator's path.
      const long rc = Reload(store, admin ? _dir / "none.json" : file, admin ? file : fs::path());
      // Every other cut stops inside an open object, so it must fail.
      if (len == 0 || len + 1 == sample.size()) { // blank, or all but the final newline
        EXPECT_EQ(S_OK, rc) << store.LastError();
        continue;
      }
      ASSERT_EQ(E_FAIL, rc);
      ASSERT_FALSE(store.LoadErrors().empty());
      const ZEPAppFileError& e = store.LoadErrors().front();
      EXPECT_EQ(file.string(), e.path);
      EXPECT_EQ(Place(prefix, len), std::make_pair(e.line, e.column)) << e.Text();
      // The truncated text must survive every attempt to write to the file.
      ExpectNothingWritten(store, file, admin, prefix);
    }
  }
}

TEST_F(SettingsFileTest, WrongTypesAreReportedAtTheValue) {
  struct Case {
    bool admin;
    std::string text; // "@@" marks where the fault must be reported
    std::string says;
  };
  // Common start of the settings cases; it spans two lines, so faults on later lines test the line
  // count.
  const std::string head = "{\"format\": 1,\n \"settings\": {\"DraftingOptions\": {\n  ";
  const std::vector<Case> cases = {
      {false, head + "\"Unit\": {\"int\": @@\"one\"}}}}", "expected an integer"},
      {false, head + "\"Unit\": {\"int\": [1, @@1.5]}}}}", "found 1.5"},
      {false, head + "\"Color\": {\"unsigned\": [255, @@-1]}}}}", "expected an unsigned"},
      {false, head + "\"Color\": {\"unsigned\": @@4294967296}}}}", "expected an unsigned"},
      {false, head + "\"Unit\": {\"int\": [0,\n @@2147483648]}}}}", "expected an integer"},
      {false, head + "\"Len\": {\"double\": [1, @@1e999]}}}}", "too large"},
      {false, head + "\"Len\": {\"double\": [1, @@null]}}}}", "finite number"},
      {false, head + "\"Len\": {\"double\": 2.0, @@\"int\": 2}}}}", "more than one"},
      {false, head + "\"Std\": {\"int\": 2,\n @@\"text\": \"ISO\"}}}}",
       "more than one of \"double\", \"int\", \"unsigned\" and \"text\""},
      {false, head + "\"Std\": {\"text\": [\"ISO\", @@2]}}}}", "text[1]: expected a text, found 2"},
      {false, head + "\"Std\": {\"text\": @@{}}}}}", "text: expected a text, found an object"},
      {false, head + "\"Std\": {\"text\": [\"a\", @@\"b\\u0000\"]}}}}", "\\u0000"},
      {false, head + "\"Std\": {\"text\": \"a\", @@\"txt\": 1}}}}",
       "expected \"double\", \"int\", \"unsigned\" or \"text\""},
      {true, head + "\"Std\": @@{\"by\": \"x\"}}}}", "no value: expected \"double\", \"int\", \"unsigned\" or \"text\""},
      {false, head + "\"Len\": @@4}}}", "expected an object"},
      {false, head + "\"Len\": @@{}}}}", "no value"},
      {false, head + "\"Unit\": {\"int\": 1, @@\"locked\": true}}}}", "administrator's file"},
      {false, head + "\"Unit\": {\"int\": 1},\n  @@\"Unit\": {\"int\": 2}}}}", "appears twice"},
      {false, "{@@\"setings\": {}}", "unknown key"},
      {false, "{\"format\": @@2}", "unsupported format"},
      {false, "{\"settings\": {\"DraftingOptions\": @@[1, 2]}}", "object of attributes"},
      {false, "@@[1, 2]", "expected an object"},
      {true, head + "\"Unit\": {\"int\": 1, \"locked\": @@\"yes\"}}}}", "true or false"},
      {true, head + "\"Unit\": {\"int\": 1, @@\"lock\": true}}}}", "unknown key"},
  };
  // A valid administrator's file with a lock on Kept, loaded beside each faulty user's file to
  // show one faulty file does not stop the other from applying.
  WriteBytes(_dir / "good_admin.json", "{\"settings\": {\"DraftingOptions\": {\"Kept\": {\"int\": 4, \"locked\": true}}}}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The marker is cut out, so at is the fault's offset in the text actually written.
    const std::size_t at = c.text.find("@@");
    const std::string text = c.text.substr(0, at) + c.text.substr(at + 2);
    const fs::path file = c.admin ? _admin : _user;
    WriteBytes(file, text);
    ZEPAppSettingsFile store;
    const fs::path other = _dir / (c.admin ? "missing.json" : "good_admin.json");
    // An administrator's case pairs with a missing user's file; a user's case with the valid
    // administrator's file.
    ASSERT_EQ(E_FAIL, c.admin ? Reload(store, other, file) : Reload(store, file, other));
    // Exactly one error: the fault in this file, none from the other.
    ASSERT_EQ(1u, store.LoadErrors().size()) << store.LastError();
    const ZEPAppFileError& e = store.LoadErrors().front();
    // Place counts bytes, which matches columns here because the cases hold only ASCII.
    EXPECT_EQ(Place(text, at), std::make_pair(e.line, e.column)) << e.Text();
    EXPECT_NE(std::string::npos, e.message.find(c.says)) << e.Text();

    EXPECT_TRUE(c.admin || store.OpenSettings("DraftingOptions")->IsLocked("Kept")) << "the other file applies";
    ExpectNothingWritten(store, file, c.admin, text);
  }
}

TEST_F(SettingsFileTest, InvalidUtf8IsReportedAtTheByte) {
  // Line 3 holds four spaces, a quote, "M", "a" and "ß" before the bad byte: column 9 in a
  // name, column 25 in a text.
  for (const std::string bad : {"\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80"})
    for (bool inText : {false, true}) {
      // Each bad sequence goes once into a name and once into a text, right after a valid two-byte
      // character; that character counts as one column, which is why the expected columns are 9
      // and 25, one less than a byte count would give.
      const std::string text = "{\"settings\": {\n  \"DraftingOptions\": {\n    \"" +
                               (inText ? "Std\": {\"text\": \"Ma\xC3\x9F" + bad + "\"}}}}\n"
                                       : "Ma\xC3\x9F" + bad + "\": {\"int\": 1}}}}\n");
      WriteBytes(_user, text);
      ZEPAppSettingsFile store;
      ASSERT_EQ(E_FAIL, Reload(store));
      const ZEPAppFileError& e = store.LoadErrors().front();
      EXPECT_EQ(std::make_pair(3, inText ? 25 : 9), std::make_pair(e.line, e.column)) << e.Text();
      EXPECT_NE(std::string::npos, e.message.find("UTF-8"));
      // The file with the bad byte is never written over.
      ExpectNothingWritten(store, _user, false, text);
    }
}

TEST_F(SettingsFileTest, AnyInputIsReportedNeverACrash) {
  // A valid three-line administrator's file that the loop garbles.
  const std::string sample = "{\"format\": 1, \"settings\": {\"DraftingOptions\": {\"Unit\": {\"int\": [1, 2]},\n"
                             "\"Len\": {\"double\": 2.5e-3}, \"Col\": {\"unsigned\": 255, \"locked\": true}}},\n"
                             "\"preferences\": {\"P\": {\"X\": {\"int\": -4}}}}";
  // The fixed seed makes the random sequence the same in every run.
  std::mt19937 random(20240607u);
  // The alphabet holds JSON punctuation, digits, letters of the literals, a backslash and some
  // non-ASCII bytes, but no newline.
  const char alphabet[] = "{}[]\",:0-.e1\\u tfn\x80\xC3\xFF";
  for (int round = 0; round < 400; ++round) {
    const std::string text = Garbled(sample, random, alphabet, 3);
    WriteBytes(_admin, text);
    ZEPAppSettingsFile store;
    // Texts that still load are skipped; every other one must report at least one error.
    if (Reload(store, _dir / "none.json", _admin) == S_OK) continue;
    ASSERT_FALSE(store.LoadErrors().empty()) << text;
    for (const ZEPAppFileError& e : store.LoadErrors()) {
      // With no newline in the alphabet, a reported line must lie within the sample's three lines
      // and every column must be at least 1.
      EXPECT_GE(e.line, 1) << text;
      EXPECT_LE(e.line, 3) << text;
      EXPECT_GE(e.column, 1) << text;
    }
  }

  // Deep nesting, a folder in place of the file, and values that no file may hold.
  WriteBytes(_user, "{\"settings\": " + std::string(100000, '[') + std::string(100000, ']') + "}");
  ZEPAppSettingsFile deep;
  EXPECT_EQ(E_FAIL, deep.Load(_user.string()));
  fs::remove(_user);
  // A folder at the user's path cannot be read as a file; the error must name the path.
  fs::create_directory(_user);
  ZEPAppSettingsFile folder;
  EXPECT_EQ(E_FAIL, folder.Load(_user.string()));
  EXPECT_NE(std::string::npos, folder.LastError().find(_user.string()));
  fs::remove(_user);

  ZEPAppSettingsFile store;
  // The administrator's path names a file that does not exist; the refusals below must not create
  // it.
  ASSERT_EQ(S_OK, Reload(store, _admin.string() + ".new"));
  ZEPSysSettingRepository* repo = store.OpenSettings("DraftingOptions");
  const double ok = 1.0;
  repo->WriteAttr("Len", &ok, 1);
  ASSERT_EQ(S_OK, repo->SaveRepository());
  const std::string saved = ReadBytes(_user);
  // SetUserValue puts in a NaN directly; the save refuses it, names Len and keeps the earlier
  // saved bytes, though Other in the same repository was a valid change.
  repo->SetUserValue("Len", std::vector<double>{1.0, std::nan("")});
  repo->WriteAttr("Other", &ok, 1);
  EXPECT_LT(repo->SaveRepository(), 0);
  EXPECT_NE(std::string::npos, store.LastError().find("Len")) << store.LastError();
  EXPECT_EQ(saved, ReadBytes(_user));
  // Infinities are refused both as a lock value and as a default.
  EXPECT_LT(store.Lock("DraftingOptions", "Len", std::vector<double>{HUGE_VAL}), 0);
  EXPECT_LT(store.SetAdminDefault("DraftingOptions", "Len", std::vector<double>{-HUGE_VAL}), 0);
  EXPECT_FALSE(fs::exists(_admin.string() + ".new"));
}

TEST_F(SettingsFileTest, DefaultLocationsFollowOptionsThenEnvironment) {
  // HOME is set and the other variables are given no value, so only the built-in fallbacks apply.
  ScopedEnv home("HOME", "/home/bob");
  ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
  ScopedEnv userEnv(kSettingsFileEnv, nullptr);
  ScopedEnv adminEnv(kAdminFileEnv, nullptr);
  ScopedEnv systemDirs("XDG_CONFIG_DIRS", nullptr);
  ZEPAppSettingsPaths p = ResolveSettingsPaths();
  // With no XDG_CONFIG_HOME the user's file lies under HOME's .config folder.
  EXPECT_EQ("/home/bob/.config/drafting-options/settings.json", p.user);
  EXPECT_EQ("/etc/xdg/drafting-options/admin.json", p.admin) << "locks apply without any environment";
  {
    // The first folder that holds the file wins; relative folders do not count.
    const fs::path dir = fs::temp_directory_path() / ("zep_xdg_" + std::to_string(::getpid()));
    fs::create_directories(dir / "b" / "drafting-options");
    WriteBytes(dir / "b" / "drafting-options" / "admin.json", "{}");
    // rel is relative and skipped, a lacks the file and b holds it, so b's file is chosen.
    const std::string dirs = "rel:" + (dir / "a").string() + ":" + (dir / "b").string();
    ScopedEnv x("XDG_CONFIG_DIRS", dirs.c_str());
    EXPECT_EQ((dir / "b" / "drafting-options" / "admin.json").string(), ResolveSettingsPaths().admin);
    EXPECT_EQ((dir / "b" / "drafting-options" / "admin.json").string(), ResolveSettingsPaths("", "").admin)
        << "an empty option does not drop the locks";
    fs::remove_all(dir / "b");
    // Once no folder holds the file, the first absolute folder in the list, a, is used.
    EXPECT_EQ((dir / "a" / "drafting-options" / "admin.json").string(), ResolveSettingsPaths().admin);
    fs::remove_all(dir);
  }
  {
    ScopedEnv x("XDG_CONFIG_HOME", "/cfg");
    // An absolute XDG_CONFIG_HOME replaces HOME's .config.
    EXPECT_EQ("/cfg/drafting-options/settings.json", ResolveSettingsPaths().user);
    ScopedEnv relative("XDG_CONFIG_HOME", "relative/cfg");
    // A relative XDG_CONFIG_HOME is ignored and the HOME fallback returns.
    EXPECT_EQ(p.user, ResolveSettingsPaths().user);
  }
  // The two variables override the XDG lookups for both files.
  ScopedEnv u(kSettingsFileEnv, "/tmp/s.json");
  ScopedEnv a(kAdminFileEnv, "/etc/a.json");
  p = ResolveSettingsPaths();
  EXPECT_EQ("/tmp/s.json", p.user);
  EXPECT_EQ("/etc/a.json", p.admin);
  // Explicit arguments override the variables, relative paths included.
  p = ResolveSettingsPaths("mine.json", "theirs.json");
  EXPECT_EQ("mine.json", p.user);
  EXPECT_EQ("theirs.json", p.admin);
}
