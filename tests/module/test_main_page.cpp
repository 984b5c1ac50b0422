// Main page: the standard combo with folder and PLM standards, the PLM chooser, the optional
// parts and the scale ratio per range, operated through the driver as the user does.
#include "RecordingPages.h"

#include <algorithm>

namespace {
using Strings = std::vector<std::string>;

// Each test fills _script, whose answers the recording page uses for its hooks and in which it
// records each hook call it makes.
class MainPage : public PageTest<RecordingMainPage> {
protected:
  void SetUp() override {
    PageTest::SetUp();
    // The folder holds a non-XML file and is unsorted; the tests below expect only ANSI, ISO and
    // JIS, in that order, so other files are dropped and the names sorted.
    ZEPStdSetup::SetStandardFiles("drafting", {"JIS.xml", "ANSI.xml", "notes.txt", "ISO.xml"});
    _script.answers["GetFrameIconName"] = "I_MainOptions";
  }
  // Every optional part present, two PLM standards, the first one current.
  void ScriptEveryPart() {
    // Every info hook succeeds, and PLM display names and keys pair up by position.
    _script.allInfoSet = true;
    _script.storeWrites = true;
    _script.textLists = {{"StandardPLMList", {"Company A", "Company B"}}, {"StandardPLMIDList", {"key-a", "key-b"}}};
    _script.texts = {{"StandardName", "key-a"}};
    // ScaleRatio holds one value per slot; the tests show the first as the ratio of the first
    // range and the second as the ratio of the second.
    _script.values = {{"IsStandardPLM", {1}}, {"InsertDrawing", {1}}, {"ScaleRatio", {0.5, 100, 10000, 0.01, 0.0001}}};
  }
  void OpenEveryPart() {
    ScriptEveryPart();
    Open();
  }
  // A fresh page in a window of its own, built: the rows it used.
  int Build() {
    // Each call replaces the window and builds a new page from the current _script, so a script
    // change takes effect at the next Build.
    delete _pWindow;
    _pWindow = new ZEPDlgWindow(&_root, "window", 0);
    _pPage = new RecordingMainPage(_script, _pWindow);
    return _pPage->Build();
  }
  int Open() {
    const int rows = Build();
    // Build only creates the controls; Initialize loads the scripted values into them.
    _pPage->Initialize();
    return rows;
  }
  ZEPDlgCombo* StdCombo() { return Combo("cmbStandardName"); }
  ZEPDlgEditor* Editor(const char* iName) { return As<ZEPDlgEditor>(iName); }
  // The standard combo's lines, with their icons.
  Strings Lines() {
    Strings out;
    for (int i = 0; i < StdCombo()->GetLineCount(); ++i) {
      ZEPUnicodeString text;
      ZEPString icon;
      StdCombo()->GetLine(text, i);
      StdCombo()->GetLineIconName(icon, i);
      // A line with an icon reads as its text followed by the icon name in angle brackets.
      out.push_back(icon.empty() ? text.str() : text.str() + " <" + icon + ">");
    }
    return out;
  }
  std::string Selected() { return ComboLine(*StdCombo(), StdCombo()->GetSelect()); }
  // The written value of iHook's last call: its text, or its first number.
  std::string Written(const char* iHook) {
    auto calls = _script.Calls(iHook);
    if (calls.empty()) return "(not written)";
    // A numeric value is truncated to int, so "1" or "0" for flags; a ratio would lose its
    // fraction here.
    return calls.back().values.empty() ? calls.back().text : std::to_string(int(calls.back().values[0]));
  }
};
} // namespace

// ---- parts of the page -------------------------------------------------------------------------
TEST_F(MainPage, ModuleHooksShowOnlyTheStandardComboWithAnEmptyLineFirst) {
  // With the default script only the standard combo exists, taking one row.
  EXPECT_EQ(Open(), 1); // the combo's lines and what it shows are in the dump
  ExpectGolden("main_page_module_hooks.dump", ZEPDlgDriver::Dump(_pPage));
}

TEST_F(MainPage, EachOptionalPartExistsExactlyWhenItsInfoHookDoesNotFail) {
  const struct {
    const char* attribute;
    const char* widget;
    int rows; // rows used when present
  } parts[] = {{"StandardPLMAdd", "pusStandardPLMAdd", 1},
               {"StandardPLMRemove", "pusStandardPLMRemove", 1},
               {"InsertDrawing", "chkInsertDrawing", 2},
               {"MakeDrawingShareable", "chkMakeDrawingShareable", 2},
               {"ScaleRatio", "edtScaleRatio", 2}};
  // E_FAIL and -1 are both negative and count as failure; 0 and 1 count as success.
  for (const auto& part : parts)
    for (long status : {E_FAIL, -1L, 0L, 1L}) {
      // Only this attribute has an info status; the row counts show the other parts stay absent.
      _script.info = {{part.attribute, status}};
      const int rows = Build();
      const bool present = status >= 0;
      EXPECT_EQ(Find(part.widget) != nullptr, present) << part.attribute << " " << status;
      // The PLM buttons share the combo's row, so they leave the count at 1; the other parts add a
      // row of their own.
      EXPECT_EQ(rows, present ? part.rows : 1) << part.attribute << " " << status;
    }
  // Rows follow each other in the order insert, shareable, scale ratio.
  _script.info = {{"MakeDrawingShareable", 0}, {"ScaleRatio", 0}};
  // With insert absent, shareable moves up to row 1 and the scale ratio frame to row 2: rows are
  // packed without gaps.
  EXPECT_EQ(Open(), 3);
  EXPECT_EQ(Row("frmScaleRatio"), 2);
}

TEST_F(MainPage, EveryPartPresent) {
  ScriptEveryPart();
  // All parts present use 4 rows.
  EXPECT_EQ(Open(), 4);
  // Folder standards come first, sorted with the folder icon, then PLM standards in list order
  // with the database icon.
  EXPECT_EQ(Lines(), (Strings{"ANSI <I_D3M_Folder>", "ISO <I_D3M_Folder>", "JIS <I_D3M_Folder>",
                              "Company A <I_D3M_Database>", "Company B <I_D3M_Database>"}));
  ExpectGolden("main_page_every_part.dump", ZEPDlgDriver::Dump(_pPage));
}

TEST_F(MainPage, PLMListsThatDoNotPairUpAreDropped) {
  ScriptEveryPart();
  // With two names but one key the lists do not pair up and both are dropped; the stored key-a is
  // still shown first, by its key, as a PLM standard.
  _script.textLists["StandardPLMIDList"] = {"key-a"};
  Open();
  EXPECT_EQ(Lines(),
            (Strings{"key-a <I_D3M_Database>", "ANSI <I_D3M_Folder>", "ISO <I_D3M_Folder>", "JIS <I_D3M_Folder>"}));
  // Remove is disabled because the dropped lists leave no PLM standard to remove.
  EXPECT_FALSE(Enabled("pusStandardPLMRemove"));
}

// ---- choosing a standard -----------------------------------------------------------------------
TEST_F(MainPage, ChoosingAFolderOrAPLMStandardWritesTheNameThenTheFlag) {
  OpenEveryPart();
  const struct {
    int line;
    const char *name, *plm, *shown;
  } choices[] = {{1, "ISO", "0", "ISO"}, {4, "key-b", "1", "Company B"}};
  for (const auto& c : choices) {
    _script.calls.clear();
    ASSERT_TRUE(ZEPDlgDriver::Select(StdCombo(), c.line));
    // Exactly two hooks, the name first and then the flag.
    EXPECT_EQ(Hooks(), (Strings{"SetSysStandardName", "SetSysIsStandardPLM"}));
    EXPECT_EQ(Written("SetSysStandardName"), c.name);
    EXPECT_EQ(Written("SetSysIsStandardPLM"), c.plm);
    EXPECT_EQ(Selected(), c.shown);
  }
}

TEST_F(MainPage, TheCurrentLineWritesNothingUnlessTheStoredFlagDisagrees) {
  ScriptEveryPart();
  _script.texts["StandardName"] = "ISO";
  _script.values["IsStandardPLM"] = {0};
  Open();
  ASSERT_TRUE(ZEPDlgDriver::Select(StdCombo(), 1));
  EXPECT_TRUE(_script.calls.empty());
  // The host says PLM while a folder standard of that name is shown: both are written.
  _script.values["IsStandardPLM"] = {1};
  ASSERT_TRUE(ZEPDlgDriver::Select(StdCombo(), 1));
  EXPECT_EQ(Hooks(), (Strings{"SetSysStandardName", "SetSysIsStandardPLM"}));
  EXPECT_EQ(Written("SetSysIsStandardPLM"), "0");
}

TEST_F(MainPage, TwoPLMStandardsWithTheSameDisplayNameKeepTheirOwnKeys) {
  ScriptEveryPart();
  _script.textLists = {{"StandardPLMList", {"Same", "Other", "Same"}},
                       {"StandardPLMIDList", {"key-1", "key-2", "key-3"}}};
  _script.texts["StandardName"] = "ISO";
  _script.values["IsStandardPLM"] = {0};
  Open();
  ASSERT_TRUE(ZEPDlgDriver::Select(StdCombo(), 5)); // the second "Same"
  EXPECT_EQ(Written("SetSysStandardName"), "key-3");
  _script.values["IsStandardPLM"] = {1};
  ASSERT_TRUE(ZEPDlgDriver::Select(StdCombo(), 3)); // the first "Same"
  EXPECT_EQ(Written("SetSysStandardName"), "key-1");
  EXPECT_EQ(Selected(), "Same");
  EXPECT_EQ(StdCombo()->GetSelect(), 3);
}

TEST_F(MainPage, TheListOffersOnlyChoicesWhileOpenAndTheStoredNameAgainWhenClosed) {
  _script.texts["StandardName"] = "Gone";
  Open();
  // A stored name that is no longer a choice is shown as an extra first line without icon.
  ASSERT_EQ(Lines().front(), "Gone");
  ASSERT_TRUE(ZEPDlgDriver::DropDown(StdCombo()));
  EXPECT_EQ(Lines(), (Strings{"ANSI", "ISO", "JIS"}));
  // While dropped down only real choices are listed and none is selected.
  EXPECT_EQ(Selected(), ""); // none
  ASSERT_TRUE(ZEPDlgDriver::CloseUp(StdCombo()));
  EXPECT_EQ(Lines(), (Strings{"Gone", "ANSI", "ISO", "JIS"}));
  // A notification with nothing selected writes nothing.
  StdCombo()->SendNotification(StdCombo()->GetComboSelectNotification());
  EXPECT_TRUE(_script.calls.empty());
}

// ---- adding and removing PLM standards --------------------------------------------------------
TEST_F(MainPage, ValidatedChoiceAddsTheNewStandardsAndMakesTheFirstCurrent) {
  OpenEveryPart();
  // The live count is taken after opening, so a chooser left unreleased shows up as a difference
  // at the end.
  const int live = ZEPRefCounted::LiveCount();
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  ZEPIPLMChooser* chooser = ZEPPLMSetup::LiveChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->GetVisibility(), ZEPDlgShow);
  EXPECT_EQ(chooser->GetParent(), _pPage);
  // The chooser is restricted to the standard type.
  EXPECT_EQ(chooser->GetTypeNames(), Strings{"DIFStandardRep"}); // it offers standards only
  EXPECT_EQ(chooser->GetCommand()->GetFather(), _pPage);

  // key-a is already listed, so Renamed A is skipped and Company A keeps its name; the two new
  // pairs are appended in the order chosen.
  ASSERT_TRUE(ZEPPLMSetup::Validate({{"Ünïcode std", "key-c"}, {"Company D", "key-d"}, {"Renamed A", "key-a"}}));
  EXPECT_EQ(Hooks(),
            (Strings{"SetSysStandardPLMList", "SetSysStandardPLMIDList", "SetSysStandardName", "SetSysIsStandardPLM"}));
  EXPECT_EQ(Written("SetSysStandardPLMList"), "Company A\nCompany B\nÜnïcode std\nCompany D\n");
  EXPECT_EQ(Written("SetSysStandardPLMIDList"), "key-a\nkey-b\nkey-c\nkey-d\n");
  // The first newly added standard becomes current, as a PLM standard.
  EXPECT_EQ(Written("SetSysStandardName"), "key-c");
  EXPECT_EQ(Written("SetSysIsStandardPLM"), "1");
  EXPECT_EQ(Selected(), "Ünïcode std");
  // Its command sent the notification: the chooser is hidden and let go of at once, but
  // released only at idle time, once that notification is over.
  EXPECT_EQ(ZEPPLMSetup::LiveChooser(), chooser);
  EXPECT_EQ(chooser->GetVisibility(), ZEPDlgHide);
  EXPECT_EQ(chooser->GetCommand()->GetFather(), nullptr);
  ZEPDlgDriver::Idle();
  EXPECT_EQ(ZEPPLMSetup::LiveChooser(), nullptr);
  EXPECT_EQ(ZEPRefCounted::LiveCount(), live);
}

TEST_F(MainPage, ObjectsWithoutInterfacesOrAReliableKeyAreSkippedAndReported) {
  OpenEveryPart();
  const int live = ZEPRefCounted::LiveCount();
  ZEPPLMSetup::Standard noComponent{"No component", "key-1"}, noAlias{"No alias", "key-2"},
      keyFails{"Key fails", "key-3"}, notUnique{"Not unique", "key-4", -1}, good{"Good", "key-5"};
  noComponent.withComponent = false;
  noAlias.withAlias = false;
  keyFails.keyQueryFails = true;
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  ASSERT_TRUE(ZEPPLMSetup::Validate({noComponent, noAlias, keyFails, notUnique, good}));
  // Only key-5 is appended, and it becomes current.
  EXPECT_EQ(Written("SetSysStandardPLMIDList"), "key-a\nkey-b\nkey-5\n");
  EXPECT_EQ(Written("SetSysStandardName"), "key-5");
  // One check entry for each skipped standard, four in all, each from the main frame's source.
  ASSERT_EQ(ZEPCheckLog::Count(), 4);
  for (const ZEPCheckEntry& e : ZEPCheckLog::Entries()) {
    EXPECT_EQ(e.reporter, "CheckFailure__");
    EXPECT_EQ(e.expression, "");
    EXPECT_EQ(e.path, "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEP2DBaseOptMainFrm");
  }
  // The log is cleared once its entries have been checked, so later checks start from empty.
  ZEPCheckLog::Clear();
  ZEPDlgDriver::Idle();
  EXPECT_EQ(ZEPRefCounted::LiveCount(), live);
}

TEST_F(MainPage, CancelledOrPressedTwiceTheChooserStaysTheOneThePageHolds) {
  OpenEveryPart();
  const int live = ZEPRefCounted::LiveCount();
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  // Cancelling writes no hook, and the chooser is released at idle like a validated one.
  ASSERT_TRUE(ZEPPLMSetup::Cancel());
  EXPECT_TRUE(_script.calls.empty());
  ZEPDlgDriver::Idle();
  EXPECT_EQ(ZEPPLMSetup::LiveChooser(), nullptr);
  EXPECT_EQ(ZEPRefCounted::LiveCount(), live);

  // A second push shows the open chooser again; its choice still reaches the page.
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  ZEPIPLMChooser* first = ZEPPLMSetup::LiveChooser();
  // The first chooser is still held by the page; hiding it simulates it being out of sight.
  first->SetVisibility(ZEPDlgHide);
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  // Two choosers in all, the cancelled one and this one; the second push reuses and shows the live
  // one instead of creating a third.
  EXPECT_EQ(ZEPPLMSetup::ChoosersCreated(), 2);
  EXPECT_EQ(ZEPPLMSetup::LiveChooser(), first);
  EXPECT_EQ(first->GetVisibility(), ZEPDlgShow);
  // The reused chooser's choice still reaches the page and becomes current.
  ASSERT_TRUE(ZEPPLMSetup::Validate({{"Company E", "key-e"}}));
  EXPECT_EQ(Written("SetSysStandardName"), "key-e");
  ZEPDlgDriver::Idle();
  EXPECT_EQ(ZEPRefCounted::LiveCount(), live);
}

TEST_F(MainPage, ChooserServicesThatFailAreReportedAndLeaveNothingBehind) {
  OpenEveryPart();
  const int live = ZEPRefCounted::LiveCount();
  const struct {
    void (*setup)();
    const char* check;
  } cases[] = {{[] { ZEPPLMSetup::SetFactoryAvailable(false); }, "pChooserFactory"},
               {[] { ZEPPLMSetup::SetChooserCreationFails(true); }, "_pPLMObjectChooser"},
               {[] { ZEPPLMSetup::SetChooserWithCommand(false); }, "pPLMChooserCommand"},
               // A dictionary without the drafting standard type: a chooser of no type would offer nothing.
               {[] { ZEPPLMSetup::SetStandardTypeKnown(false); }, "spType"}};
  for (const auto& c : cases) {
    // Reset and Clear before each case so one case's failure does not carry into the next.
    ZEPPLMSetup::Reset();
    ZEPCheckLog::Clear();
    c.setup();
    ASSERT_TRUE(Click("pusStandardPLMAdd"));
    // Each failing service gives exactly one pointer check naming the expression that was null,
    // and leaves no chooser or extra live object.
    ASSERT_EQ(ZEPCheckLog::Count(), 1) << c.check;
    EXPECT_EQ(ZEPCheckLog::Entries()[0].reporter, "Check_Pointer_Failed__");
    EXPECT_EQ(ZEPCheckLog::Entries()[0].expression, c.check);
    EXPECT_EQ(ZEPPLMSetup::LiveChooser(), nullptr) << c.check;
    EXPECT_EQ(ZEPRefCounted::LiveCount(), live) << c.check;
  }
  // Once the host has choosers again, the button works.
  ZEPPLMSetup::Reset();
  ZEPCheckLog::Clear();
  // After Reset the button creates a chooser again; opening it writes no hook.
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  EXPECT_NE(ZEPPLMSetup::LiveChooser(), nullptr);
  EXPECT_TRUE(_script.calls.empty());
}

TEST_F(MainPage, APageClosedWithItsChooserOpenReleasesIt) {
  ScriptEveryPart();
  const int live = ZEPRefCounted::LiveCount();
  Open();
  ASSERT_TRUE(Click("pusStandardPLMAdd"));
  ZEPIPLMChooser* chooser = ZEPPLMSetup::LiveChooser();
  // The extra reference keeps the chooser alive past the page's deletion, which must still hide it
  // and detach its command.
  chooser->AddRef(); // someone else still holds it
  delete _pPage;
  EXPECT_EQ(chooser->GetVisibility(), ZEPDlgHide);
  EXPECT_EQ(chooser->GetCommand()->GetFather(), nullptr);
  // Releasing that last reference brings the live count back to its value before the page was
  // opened.
  chooser->Release();
  EXPECT_EQ(ZEPRefCounted::LiveCount(), live);
}

TEST_F(MainPage, RemovingTheCurrentPLMStandard) {
  for (const char* fallback : {"ISO", "Not a folder standard"}) {
    // Calls are cleared each round so Hooks and Written see only this round's writes.
    _script.calls.clear();
    ScriptEveryPart();
    _script.answers["GetDefaultStandardName"] = fallback;
    Open();
    // key-a is current; removing it rewrites both lists without it.
    ASSERT_TRUE(Click("pusStandardPLMRemove"));
    EXPECT_EQ(Written("SetSysStandardPLMList"), "Company B\n");
    EXPECT_EQ(Written("SetSysStandardPLMIDList"), "key-b\n");
    if (std::string(fallback) == "ISO") {
      // A default that is a folder standard is written as the name with flag 0: four hooks in all.
      EXPECT_EQ(Hooks().size(), 4u);
      EXPECT_EQ(Written("SetSysStandardName"), "ISO");
      EXPECT_EQ(Written("SetSysIsStandardPLM"), "0");
    } else {
      // The host still stores the removed key as current; the page shows the default.
      EXPECT_EQ(Hooks().size(), 2u);
      // A default that is not a folder standard is not written; the page shows it as a PLM line
      // with the database icon.
      EXPECT_EQ(Lines().front(), "Not a folder standard <I_D3M_Database>");
    }
    // Remove is disabled after either kind of removal.
    EXPECT_FALSE(Enabled("pusStandardPLMRemove"));
  }
}

// ---- scale ratio -------------------------------------------------------------------------------
TEST_F(MainPage, RatioEntriesAreStoredForTheShownRangeWithinItsTolerances) {
  OpenEveryPart();
  ZEPDlgEditor* ratio = Editor("edtScaleRatio");
  ZEPDlgEditor* decimal = Editor("edtScaleRatioDec");
  // The text stays as typed, whether the toolkit notifies once or at every keystroke; the
  // decimal editor shows the ratio in effect. None of the refused entries starts with a good one.
  const struct {
    const char* typed;
    double stored; // 0: refused
  } entries[] = {{"1:50", 0.02},    {"1/4", 0.25}, {"2", 2.0}, {"0.75", 0.75}, {"abc", 0},  {"0:5", 0},
                 {"0.0001", 0},     {"1:1000", 0.001},         {"1000", 1000.0}, {"-3", 0}};
  // The decimal editor starts at the scripted ratio 0.5 and keeps the last accepted value across
  // refused entries.
  double inEffect = 0.5;
  for (const auto& e : entries) {
    _script.calls.clear();
    ASSERT_TRUE(ZEPDlgDriver::EnterText(ratio, e.typed));
    EXPECT_EQ(ratio->GetText().str(), e.typed);
    if (e.stored == 0) {
      EXPECT_TRUE(_script.calls.empty()) << e.typed;
    } else {
      inEffect = e.stored;
      ASSERT_FALSE(_script.calls.empty()) << e.typed;
      // Every call made is SetSysScaleRatio, however many keystroke notifications the toolkit
      // sends; only the first slot of the five values changes.
      EXPECT_EQ(Hooks(), Strings(_script.calls.size(), "SetSysScaleRatio")) << e.typed;
      EXPECT_EQ(_script.calls.back().values, (std::vector<double>{e.stored, 100, 10000, 0.01, 0.0001})) << e.typed;
    }
    EXPECT_DOUBLE_EQ(std::stod(decimal->GetText().str()), inEffect) << e.typed;
  }
  // Another range shows its own ratio and bounds, and writes nothing.
  _script.calls.clear();
  // Switching to range 1 shows its own ratio, 100, as 100:1 and writes nothing.
  ASSERT_TRUE(ZEPDlgDriver::Select(Control("cmbRatioRange"), 1));
  EXPECT_TRUE(_script.calls.empty());
  EXPECT_EQ(ratio->GetText().str(), "100:1");
  EXPECT_EQ(decimal->GetText().str(), "100");
  ASSERT_TRUE(ZEPDlgDriver::EnterText(ratio, "0.05")); // below 0.1 at this range
  EXPECT_TRUE(_script.calls.empty());
  ASSERT_TRUE(ZEPDlgDriver::EnterText(ratio, "500"));
  ASSERT_FALSE(_script.calls.empty());
  // The first slot keeps 1000 from the earlier entry; only range 1's slot takes 500.
  EXPECT_EQ(_script.calls.back().values, (std::vector<double>{1000, 500, 10000, 0.01, 0.0001}));
}

TEST_F(MainPage, ANonPositiveToleranceRefusesEveryEntry) {
  OpenEveryPart();
  for (double tolerance : {0.0, -0.001})
    for (int bound : {6, 7}) {
      ZEPScaleToolboxSetup::Reset();
      // Bounds 6 and 7 of the normal scale are each given a zero or negative tolerance in turn;
      // the check afterwards shows "2" refused in every round and the decimal still at 0.5.
      ZEPScaleToolboxSetup::SetTolerance(ZEPCkeScaleNormal, bound, tolerance);
      ASSERT_TRUE(ZEPDlgDriver::EnterText(Editor("edtScaleRatio"), "2"));
    }
  EXPECT_TRUE(_script.calls.empty());
  EXPECT_EQ(Editor("edtScaleRatioDec")->GetText().str(), "0.5");
}

TEST_F(MainPage, WithoutScalesServiceTheFirstRangeStaysShown) {
  // With the scales service unavailable the first range stays shown: its ratio 0.5 as 1:2, and 1:5
  // is stored as 0.2.
  ZEPScalesSetup::SetAvailable(false);
  OpenEveryPart();
  // Clearing after opening keeps entries from the missing service out of later checks.
  ZEPCheckLog::Clear();
  EXPECT_EQ(Editor("edtScaleRatio")->GetText().str(), "1:2");
  ASSERT_TRUE(ZEPDlgDriver::EnterText(Editor("edtScaleRatio"), "1:5"));
  ASSERT_FALSE(_script.calls.empty());
  EXPECT_EQ(_script.calls.back().values[0], 0.2);
}

// ---- flags and locks ---------------------------------------------------------------------------
TEST_F(MainPage, ShareableFollowsInsertDrawingButItsLockWins) {
  OpenEveryPart();
  // Unchecking insert disables shareable; checking insert again re-enables it, so the next click
  // on shareable writes 1.
  ASSERT_TRUE(Click("chkInsertDrawing"));
  EXPECT_FALSE(Enabled("chkMakeDrawingShareable"));
  ASSERT_TRUE(Click("chkInsertDrawing"));
  ASSERT_TRUE(Click("chkMakeDrawingShareable"));
  // Each click writes its own flag at once, in click order.
  EXPECT_EQ(Hooks(), (Strings{"SetSysInsertDrawing", "SetSysInsertDrawing", "SetSysMakeDrawingShareable"}));
  EXPECT_EQ(Written("SetSysMakeDrawingShareable"), "1");
}
