// Administration page and its property toolbar behaviour dialog: the host's operations, the
// info gates, radio groups in lock frames, the sensitivity rules, the template creation
// warning, the environment section and the dialog's rows, lines and placement.
#include "RecordingPages.h"

#include <algorithm>

namespace {
// Fixture for the administration page. Every call of the recording page's WithFrmGVS appends to
// `_script.reads`, and nothing here clears that list, so the count keeps growing for the whole
// test. Tests compare differences in it, not absolute counts.
class AdminPage : public PageTest<RecordingAdminPage> {
protected:
  // Clicks the behaviour button, which must succeed, then looks for the dialog by name under the
  // page. It returns null if no widget of that name exists or it is no ZEPDlgDialog.
  ZEPDlgDialog* PushBehavior() { return OpenDialog("pushPropTbBehavior", "dlgPropTbBehavior"); }
  // Counts every "WithFrmGVS" entry since the fixture was made, across all pages opened in the
  // test.
  int WithFrmGVSCalls() {
    return static_cast<int>(std::count(_script.reads.begin(), _script.reads.end(), "WithFrmGVS"));
  }
};

// Takes the page's text for iKey from the message catalog, so tests compare box titles and combo
// lines without repeating their wording.
std::string Text(const char* iKey) { return ZEPMsgCatalog::BuildMessage("ZEP2DBaseOptAdminFrm", iKey).str(); }
} // namespace

// Nothing is scripted here, so Build gets flag 0 and the three host operations answer 1, which are
// RecordingAdminPage's defaults. The golden dump fixes the whole control tree.
TEST_F(AdminPage, ModuleHooksBuildOnlyWhatNeedsNoInfo) {
  Open(); // which controls are built, and where, is in the dump
  ExpectGolden("admin_page_module_hooks.dump", ZEPDlgDriver::Dump(_pPage));
}

TEST_F(AdminPage, BuildFlagAndHostOperationsDecideTheFrames) {
  _script.allInfoSet = true;
  // Each row gives the build flag and the answers of the three host operations. For example, {1,
  // 0, 1, 0} expects no style controls, no GVS tool, the assembly tool and no title block frame.
  const struct {
    long flag, gvs, assembly, titleBlock;
  } cases[] = {{0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {1, 0, 1, 0}};
  for (const auto& c : cases) {
    // Assigning the whole map drops the previous case's keys, so no case inherits another's
    // answers.
    _script.options = {{"BuildFlag", c.flag},
                       {"WithFrmGVS", c.gvs},
                       {"WithFrmAssemblyMgmt", c.assembly},
                       {"WithFrmTitleBlock", c.titleBlock}};
    // Open deletes the previous page with its window, so each case counts only this page's
    // children.
    Open();
    const std::string when = "flag " + std::to_string(c.flag);
    for (const char* styles : {"chkDisableTemplateCreation", "chkDisableGenMfgRequirements", "toolDrwStyle"})
      EXPECT_EQ(Find(styles) != nullptr, c.flag == 0) << styles << when;
    EXPECT_EQ(Find("toolGVS") != nullptr, c.gvs != 0) << when;
    EXPECT_EQ(Find("toolAssemblyMgmt") != nullptr, c.assembly != 0) << when;
    EXPECT_EQ(Find("frameTitleBlock") != nullptr, c.titleBlock != 0) << when;
    // The frames that exist fill rows 0, 1, 2, ... of the page.
    short expected = 0;
    // Children are taken in creation order. Each must sit on the next row, so a missing frame
    // leaves no gap.
    for (ZEPDialog* frame : _pPage->GetChildren())
      EXPECT_EQ(frame->GetGridConstraints().row, expected++) << frame->GetOwnName() << when;
  }
}

// A control's info status decides whether it is built, and the rule differs by attribute. For
// some, a positive status such as 1 or 2 still builds it while -1 or E_NOTIMPL hides it. For
// others, such as SheetNamesUnicity, a status of 1 already hides it.
TEST_F(AdminPage, InfoGatesNotNegativeOrExactlyZero) {
  const struct {
    const char* attribute;
    const char* widget;
    long status;
    bool built;
  } cases[] = {
      // (Each control built when every info hook answers 0 is in the dump.)
      {"PrevSwitchStd", "checkSwitchStandard", 1, true},
      {"PrevSwitchStd", "checkSwitchStandard", -1, false},
      {"PrevBackgroundAccess", "checkBackgroundView", E_NOTIMPL, false},
      {"PreventRootUpgrade", "chkPreventRootUpgrade", 2, true},
      {"PreventViewUpgrade", "chkPrevViewGeomUpgrade", 1, true},
      {"PreventViewUpgrade", "chkPrevViewGeomUpgrade", -1, false},
      {"DisableTemplateCreation", "chkDisableTemplateCreation", 1, true},
      {"DisableGenMfgRequirements", "chkDisableGenMfgRequirements", -5, false},
      {"SheetNamesUnicity", "checkSheetNamesUnicity", 1, false},
      {"ViewNameUnicityScope", "radViewNameUnicityInLayout", 1, false},
      {"CaptureNamesUnicity", "chkCaptureNamesUnicity", 1, false},
      {"EnggConLocation", "LblEngineeringConnectionLocation", 1, false},
      // Controls whose status is not looked at.
      {"PrevViewGeomUpgrade", "chkPrevViewGeomUpgrade", -1, true},
      {"SelectionOnCurrentAssembly", "radElemUnderCurAssemblyRoot", -1, true},
      {"ShowWarningSelectionOutAssembly", "chkShowWarningSelectionOutAssembly", -1, true},
  };
  // With every info hook set, the case's map overrides only one attribute, so that attribute alone
  // departs from the common answer.
  for (const auto& c : cases) {
    _script.allInfoSet = true;
    _script.info = {{c.attribute, c.status}};
    Open();
    EXPECT_EQ(Find(c.widget) != nullptr, c.built) << c.widget << " with " << c.attribute << " info " << c.status;
  }
}

// Setting ZEP_TDE_LA shows the environment section, even with an empty value. The fixture's
// TearDown calls ResetHost, which unsets it again.
TEST_F(AdminPage, EnvironmentSectionShowsTrueDimensionsWithTheirOwnPadlock) {
  _script.allInfoSet = true;
  Open();
  EXPECT_EQ(Find("toolDress"), nullptr);
  setenv("ZEP_TDE_LA", "", 1);
  for (bool trueDimLocked : {true, false}) {
    // The control built just before is locked exactly when this one is not.
    _script.locked = {trueDimLocked ? "PrevTrueDim" : "EnggConLocation"};
    _script.values = {{"PrevTrueDim", {1}}};
    Open();
    ASSERT_NE(Find("toolDress"), nullptr);
    EXPECT_TRUE(Checked("chkPrevTrueDim"));
    EXPECT_EQ(Enabled("chkPrevTrueDim"), !trueDimLocked);
    // Calls are cleared after Open so that Hooks() holds only the click's write. A locked check
    // refuses the click and writes nothing.
    _script.calls.clear();
    EXPECT_EQ(Click("chkPrevTrueDim"), !trueDimLocked);
    EXPECT_EQ(Hooks().size(), trueDimLocked ? 0u : 1u);
  }
}

// Case table for the scope rule. For example, scope 0 disables both warnings, and scope 1 enables
// only the out-of-assembly one. Scope 2 enables both unless the out-of-assembly warning is on, or
// either padlock is closed.
TEST_F(AdminPage, ScopeRuleOfTheAssemblyWarningsUnderPadlocks) {
  const struct {
    int scope;
    int warnOut;
    const char* locked;
    bool outEnabled, favouriteEnabled;
  } cases[] = {{0, 0, "", false, false},
               {1, 0, "", true, false},
               {2, 0, "", true, true},
               {2, 1, "", true, false},
               {2, 0, "ShowWarningSelectionOutFavoriteContext", true, false},
               {1, 0, "SelectionOnCurrentAssembly", true, false}};
  for (const auto& c : cases) {
    _script.allInfoSet = true;
    _script.locked = {c.locked};
    _script.values = {{"SelectionOnCurrentAssembly", {double(c.scope)}},
                      {"ShowWarningSelectionOutAssembly", {double(c.warnOut)}}};
    Open();
    const std::string when = "scope " + std::to_string(c.scope) + " locked " + c.locked;
    EXPECT_EQ(Enabled("chkShowWarningSelectionOutAssembly"), c.outEnabled) << when;
    EXPECT_EQ(Enabled("chkShowWarningSelectionOutFavoriteContext"), c.favouriteEnabled) << when;
  }
  // Changing the scope and the out-of-assembly warning applies the rule at once.
  _script.locked.clear();
  _script.values = {{"SelectionOnCurrentAssembly", {0}}};
  Open();
  ASSERT_TRUE(Click("radAnyRelevantElement"));
  EXPECT_TRUE(Enabled("chkShowWarningSelectionOutAssembly"));
  EXPECT_TRUE(Enabled("chkShowWarningSelectionOutFavoriteContext"));
  ASSERT_TRUE(Click("chkShowWarningSelectionOutAssembly"));
  EXPECT_FALSE(Enabled("chkShowWarningSelectionOutFavoriteContext"));
  ASSERT_TRUE(Click("radElemUnderCurAssemblyRoot"));
  EXPECT_FALSE(Enabled("chkShowWarningSelectionOutAssembly"));
}

// All three unique-name checks start on and DistinguishCaseInUnicity is locked. Unchecking them
// one by one shows that the distinguish checks stay enabled while any unique check is on. The
// locked one stays disabled whatever the checks do.
TEST_F(AdminPage, DependantsFollowTheirChecksAndLocksWin) {
  _script.allInfoSet = true;
  _script.values = {{"SheetNamesUnicity", {1}}, {"FilterNamesUnicity", {1}}, {"ViewNamesUnicity", {1}}};
  _script.locked = {"DistinguishCaseInUnicity"};
  Open();
  // The view name scope radios follow the view name check; distinguishing needs one unique name
  // check. (What each radio group shows and writes is a test of every page.)
  EXPECT_TRUE(Enabled("radViewNameUnicityInSheet"));
  ASSERT_TRUE(Click("checkViewNamesUnicity"));
  EXPECT_FALSE(Enabled("radViewNameUnicityInSheet"));
  EXPECT_FALSE(Enabled("radViewNameUnicityInLayout"));
  EXPECT_TRUE(Enabled("chkDistinguishCodeInUnicity"));
  EXPECT_FALSE(Enabled("chkDistinguishCaseInUnicity"));
  ASSERT_TRUE(Click("checkSheetNamesUnicity"));
  EXPECT_TRUE(Enabled("chkDistinguishCodeInUnicity"));
  // Sheet, filter and view names are now all off, and capture names was never set, so no unique
  // check remains on.
  ASSERT_TRUE(Click("checkFilterNamesUnicity")); // the last one
  EXPECT_FALSE(Enabled("chkDistinguishCodeInUnicity"));
  EXPECT_FALSE(Enabled("chkDistinguishCaseInUnicity"));
  // Turning capture names on re-enables the code check, but the padlock still holds the case
  // check.
  ASSERT_TRUE(Click("chkCaptureNamesUnicity"));
  EXPECT_TRUE(Enabled("chkDistinguishCodeInUnicity"));
  EXPECT_FALSE(Enabled("chkDistinguishCaseInUnicity")) << "locked";
  // Dependants of other checks follow them too.
  ASSERT_TRUE(Click("chkPreventGVS"));
  EXPECT_FALSE(Enabled("chkGVSParamOverride"));
  // Two clicks return the view upgrade check to its first state, and its dependant follows both
  // ways.
  ASSERT_TRUE(Click("chkPreventViewUpgrade"));
  EXPECT_FALSE(Enabled("chkPrevViewGeomUpgrade"));
  ASSERT_TRUE(Click("chkPreventViewUpgrade"));
  EXPECT_TRUE(Enabled("chkPrevViewGeomUpgrade"));
}

// Two clicks write 1 and then 0. Each click also shows one message box with the catalog's title
// and message.
TEST_F(AdminPage, TemplateCreationWarnsOnEveryToggle) {
  _script.allInfoSet = true;
  Open();
  for (double expected : {1.0, 0.0}) {
    _script.calls.clear();
    ASSERT_TRUE(Click("chkDisableTemplateCreation"));
    ASSERT_EQ(Hooks(), std::vector<std::string>{"SetSysDisableTemplateCreation"});
    EXPECT_EQ(_script.calls[0].values[0], expected);
    ASSERT_EQ(ZEPMessageBoxSetup::OnScreen().size(), 1u);
    ZEPVidFraMessageBox* box = ZEPMessageBoxSetup::OnScreen()[0];
    EXPECT_EQ(box->GetOwnName(), "ZEP2DBaseOptAdminFrmMsg");
    EXPECT_EQ(box->GetTitle().str(), Text("DisableTemplateCreationWng.Title"));
    EXPECT_EQ(box->GetInformativeText().str(), Text("DisableTemplateCreationWng.Message"));
    // Answering the box's one button removes it from the screen list. Its widget is only destroyed
    // at the next idle.
    EXPECT_TRUE(box->Answer(32)); // its one button
    EXPECT_TRUE(ZEPMessageBoxSetup::OnScreen().empty());
    ZEPDlgDriver::Idle(); // the box closed itself
    EXPECT_EQ(Find("ZEP2DBaseOptAdminFrmMsg"), nullptr);
  }
  // Counts boxes shown since the last reset, one per toggle.
  EXPECT_EQ(ZEPMessageBoxSetup::ShownCount(), 2);
}

// A non-strict toolkit notifies once per entered text. Entering the current text writes nothing,
// so of the four entries only "/srv/titles" and "" are written.
TEST_F(AdminPage, FolderIsWrittenWhenItsTextChanges) {
  _script.texts = {{"FolderTitleBlock", "/srv/frames"}};
  Open();
  auto* editor = ZEPSysDynamicCast<ZEPDlgEditor>(Control("FrameAndTitleBlockPath"));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetText().str(), "/srv/frames");
  for (const char* text : {"/srv/frames", "/srv/titles", "/srv/titles", ""})
    ASSERT_TRUE(ZEPDlgDriver::EnterText(editor, text));
  if (!ZEPDlgSetup::IsStrict()) {
    ASSERT_EQ(Hooks(), std::vector<std::string>(2, "SetSysFolderTitleBlock"));
    EXPECT_EQ(_script.calls[0].text, "/srv/titles");
    EXPECT_EQ(_script.calls[1].text, "");
    return;
  }
  // A toolkit that notifies at every keystroke has each text the editor held written once, in
  // order: the page cannot tell a finished folder from one being typed, but never writes the
  // same text twice in a row and never touches the text.
  std::vector<std::string> expected;
  // In strict mode every prefix of every entered text is written. The three 11-character texts
  // give 33 writes, and the final "" makes 34.
  for (const std::string text : {"/srv/frames", "/srv/titles", "/srv/titles"})
    for (size_t n = 1; n <= text.size(); ++n) expected.push_back(text.substr(0, n));
  expected.push_back("");
  std::vector<std::string> written;
  for (const HookCall& call : _script.calls) written.push_back(call.text);
  EXPECT_EQ(written, expected);
  // Writing never changes the editor's text, so it shows the last entry.
  EXPECT_EQ(editor->GetText().str(), "");
}

// ---- property toolbar behaviour dialog -----------------------------------------------------
TEST_F(AdminPage, BehaviorDialogShowsOnlyRowsWhoseInfoAnswersZero) {
  // Without allInfoSet no row's info answers 0. Only the heading label is built, on row 0, and no
  // combo.
  Open();
  ZEPDlgDialog* dialog = PushBehavior();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(Row("lblPropertyBehavior", dialog), 0);
  EXPECT_EQ(Find("cmbDrwTbFontName", dialog), nullptr);
  ZEPDlgDriver::CloseDialog(dialog);
  ZEPDlgDriver::Idle();

  // Two rows now have a nonzero info status, so only those two are missing.
  _script.allInfoSet = true;
  _script.info = {{"DrwTbBold", 1}, {"DrwTbPattern", -1}};
  Open();
  dialog = PushBehavior();
  int rows = 0;
  for (const std::string& name : kAdminAttributes) {
    // `rfind` from position 0 tests the prefix: only attributes starting with "DrwTb" belong to
    // the dialog.
    if (name.rfind("DrwTb", 0) != 0) continue;
    ZEPDialog* combo = Find("cmb" + name, dialog);
    const bool shown = name != "DrwTbBold" && name != "DrwTbPattern";
    ASSERT_EQ(combo != nullptr, shown) << name;
    if (!shown) continue;
    // Rows move up past the missing ones.
    EXPECT_EQ(combo->GetGridConstraints().row, ++rows) << name;
    EXPECT_EQ(Row("lbl" + name, dialog), rows) << name;
  }
  // 17 rows are shown: every DrwTb attribute of the table except the two hidden ones.
  EXPECT_EQ(rows, 17);
}

TEST_F(AdminPage, BehaviorLinesAndConversionsWithAndWithoutGVS) {
  const std::string fix = Text("fix"), elem = Text("elemtype"), style = Text("style"), none = Text("nooverload");
  const std::vector<std::string> all = {fix, elem, style, none}, shifted = {elem, style, none},
                                 noElem = {fix, style, none};
  const struct {
    const char* row;
    int gvs;
    std::vector<std::string> lines;
    double stored;
    int shown;  // selected line
    int chosen; // line picked by the user
    double written;
  } cases[] = {
      {"DrwTbFontName", 1, all, 2, 2, 3, 3},        {"DrwTbFrame", 1, shifted, 0, -1, 0, 1},
      {"DrwTbNumDispDesc", 0, shifted, 3, 2, 1, 2}, {"DrwTbColor", 0, noElem, 1, 0, 1, 2},
      {"DrwTbColor", 1, all, 1, 1, 0, 0},           {"DrwTbPointType", 0, noElem, 0, 0, 2, 3},
      {"DrwTbPattern", 1, noElem, 3, 2, 0, 0},      {"DrwTbPattern", 0, noElem, 2, 1, 1, 2},
  };
  for (const auto& c : cases) {
    _script.allInfoSet = true;
    _script.options = {{"WithFrmGVS", c.gvs}};
    _script.values = {{c.row, {c.stored}}};
    Open();
    ZEPDlgDialog* dialog = PushBehavior();
    ASSERT_NE(dialog, nullptr);
    const std::string combo = std::string("cmb") + c.row;
    const std::string when = combo + " gvs " + std::to_string(c.gvs);
    EXPECT_EQ(Lines(combo), c.lines) << when;
    EXPECT_EQ(Combo(combo)->GetSelect(), c.shown) << when;
    _script.calls.clear();
    ASSERT_TRUE(ZEPDlgDriver::Select(Combo(combo), c.chosen)) << when;
    ASSERT_EQ(Hooks(), std::vector<std::string>{std::string("SetSys") + c.row}) << when;
    EXPECT_EQ(_script.calls[0].values[0], c.written) << when;
  }
}

TEST_F(AdminPage, GVSIsAskedAtEveryConversionAndLine) {
  _script.allInfoSet = true;
  Open();
  const int afterOpen = WithFrmGVSCalls();
  // Opening the page asks 5 times: once for the frame and once for each of the four rows that
  // depend on it.
  EXPECT_EQ(afterOpen, 1 + 4) << "the frame, then the four rows that depend on it";
  PushBehavior();
  // Opening the dialog asks four more times.
  EXPECT_EQ(WithFrmGVSCalls(), afterOpen + 4);
  ASSERT_TRUE(ZEPDlgDriver::Select(Combo("cmbDrwTbLineType"), 1));
  ASSERT_TRUE(ZEPDlgDriver::Select(Combo("cmbDrwTbLineType"), 2));
  ASSERT_TRUE(ZEPDlgDriver::Select(Combo("cmbDrwTbBold"), 2));
  // The three selections add two reads in all.
  EXPECT_EQ(WithFrmGVSCalls(), afterOpen + 6);
}

TEST_F(AdminPage, BehaviorDialogPlacementIsRestoredAndSaved) {
  _script.allInfoSet = true;
  Open();
  ZEPDlgDialog* dialog = nullptr;
  ZEPRect rect;
  ZEPSysPreferenceRepository* prefs = ZEPSysPreferenceRepository::Open("DraftingOptions");
  const char* const keys[] = {"dlgPropTbBehaviorX", "dlgPropTbBehaviorY", "dlgPropTbBehaviorWidth",
                              "dlgPropTbBehaviorHeight"};
  // Stored places that are missing, have zero width or have negative height fall back to the
  // default 440, 240, 440, 595. A full stored place is shown as it is.
  const struct {
    std::vector<int> stored; // empty: no key
    ZEPRect shown;
  } cases[] = {{{}, {440, 240, 440, 595}},
               {{10, 20, 300, 400}, {10, 20, 300, 400}},
               {{10, 20, 0, 400}, {440, 240, 440, 595}},
               {{10, 20, 300, -4}, {440, 240, 440, 595}}};
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) {
      // Resetting every key first keeps one case's stored place from reaching the next case.
      prefs->ResetAttr(keys[i]);
      if (!c.stored.empty()) prefs->WritePreference(keys[i], &c.stored[i]);
    }
    dialog = PushBehavior();
    dialog->GetRectDimensions(&rect);
    EXPECT_EQ(std::vector<int>({rect.x, rect.y, rect.dx, rect.dy}),
              std::vector<int>({c.shown.x, c.shown.y, c.shown.dx, c.shown.dy}));
    // The user moves it; closing keeps the new place for the next opening.
    dialog->SetRectDimensions(ZEPRect{5, 6, 700, 800});
    ASSERT_TRUE(ZEPDlgDriver::CloseDialog(dialog));
    ZEPDlgDriver::Idle();
    int saved[4] = {};
    for (int i = 0; i < 4; ++i) prefs->ReadPreference(keys[i], &saved[i]);
    EXPECT_EQ(std::vector<int>(saved, saved + 4), (std::vector<int>{5, 6, 700, 800}));
    // Closing writes the new place and leaves the repository unmodified, so the place was saved,
    // not just cached.
    EXPECT_FALSE(prefs->IsModified()) << "saved";
  }

  // A host without a repository to save in keeps the stored place.
  _script.texts["SaveTo"] = "";
  dialog = PushBehavior();
  dialog->SetRectDimensions(ZEPRect{1, 2, 3, 4});
  ASSERT_TRUE(ZEPDlgDriver::CloseDialog(dialog));
  int width = 0;
  prefs->ReadPreference("dlgPropTbBehaviorWidth", &width);
  EXPECT_EQ(width, 700);
}

// Gives every info hook status 0, adds padlocks, values, a folder text and the environment
// section, then snapshots the page and dialog together. TearDown unsets the environment variable
// again.
TEST_F(AdminPage, AllInfoHooksAnsweringZeroWithTheDialog) {
  _script.allInfoSet = true;
  _script.locked = {"ViewNameUnicityScope", "DrwTbSymbol"};
  _script.values = {
      {"ViewNamesUnicity", {1}}, {"SelectionOnCurrentAssembly", {2}}, {"PrevGenViewStyle", {1}}, {"DrwTbColor", {2}}};
  _script.texts = {{"FolderTitleBlock", "/srv/frames"}};
  setenv("ZEP_TDE_LA", "1", 1);
  Open();
  std::string dump = ZEPDlgDriver::Dump(_pPage);
  dump += ZEPDlgDriver::Dump(PushBehavior());
  ExpectGolden("admin_page_info_zero.dump", dump);
}
