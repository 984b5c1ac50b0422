// Lock-aware controls: names, padlock-first sensitivity, text forwarding, fallbacks.
#include "TestSupport.h"

#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockCombo.h"
#include "ZEPDrwLockComboColor.h"
#include "ZEPDrwLockComboDashed.h"
#include "ZEPDrwLockComboSymbol.h"
#include "ZEPDrwLockComboWeight.h"
#include "ZEPDrwLockControl.h"
#include "ZEPDrwLockEditor.h"
#include "ZEPDrwLockFrame.h"
#include "ZEPDrwLockIconBox.h"
#include "ZEPDrwLockLabel.h"
#include "ZEPDrwLockPushButton.h"
#include "ZEPDrwLockSlider.h"
#include "ZEPDrwLockSpinner.h"

#include <filesystem>

namespace {
// Builds a locked setting with a lock text. The operability messages checked below are "locked by
// " followed by exactly this text, so a change here must be mirrored there.
ZEPSettingInfo Locked() {
  ZEPSettingInfo info;
  info.SetLocked(true);
  info.SetLockText("admin in /etc/drafting/admin.json");
  return info;
}

// A control whose inner control went away: every operation takes its fallback.
template <class Base> struct Hollow : Base {
  // Clearing _pDialog after the base constructor has built the control leaves it without an inner
  // control, so each forwarding call below has to take its fallback branch instead of
  // dereferencing it.
  template <class... A> explicit Hollow(A&&... a) : Base(std::forward<A>(a)...) { this->_pDialog = nullptr; }
};

// A control whose inner control is of the wrong class.
template <class Base> struct Mismatched : Base {
  template <class... A> explicit Mismatched(A&&... a) : Base(std::forward<A>(a)...) {
    // Puts a label where the base expects its own inner class, so any cast of _pDialog to that
    // class yields null and the call reports a check naming the pointer it tried.
    this->_pDialog = new ZEPDlgLabel(this, "wrong", 0);
  }
};
} // namespace

using LockControls = ZEPHostTest;

TEST_F(LockControls, NamesCellsAndInnerControl) {
  ZEPSettingInfo info;
  // Controls here are allocated with new and handed to their parent; the test itself never deletes
  // them.
  auto* check = new ZEPDrwLockCheckButton(&_root, "checkGrid", info, 0);
  // ASSERT rather than EXPECT: without an inner control the name below would be the control's own
  // and the comparison would mislead.
  ASSERT_NE(check->GetDialog(), nullptr);
  // The names and cells of padlock and inner control are in the dump below.
  EXPECT_EQ(check->GetName(), "checkGrid_dialog");

  auto* frame = new ZEPDrwLockFrame(&_root, "frameGroup", info, 0x80001);
  // A frame's inner control gets "locked" appended with no separator, unlike the "_dialog" of the
  // check button above, and the lock frame reports that name too.
  EXPECT_EQ(frame->GetDialog()->GetOwnName(), "frameGrouplocked");
  EXPECT_EQ(frame->GetName(), "frameGrouplocked");

  // Without an inner control the frame answers its own name.
  auto* bare = new ZEPDrwLockControl(&_root, "bare", info);
  EXPECT_EQ(bare->GetDialog(), nullptr);
  // With no inner control GetName falls back to the name passed at construction.
  EXPECT_EQ(bare->GetName(), "bare");
}

TEST_F(LockControls, PadlockDecidesSensitivity) {
  ZEPSettingInfo open;
  auto* free = new ZEPDrwLockSpinner(&_root, "spnFree", open, 0x60000);
  // Locked() is applied at construction, which is when the inner control is disabled, not at a
  // later sensitivity call.
  auto* locked = new ZEPDrwLockSpinner(&_root, "spnLocked", Locked(), 0x60000);

  // A locked setting's control is disabled at construction and stays so.
  EXPECT_EQ(locked->GetDialog()->GetSensitivity(), ZEPDlgDisable);
  // Enabling through the lock-aware control is overridden by the closed padlock: both the inner
  // control and the control's own answer stay disabled.
  locked->SetSensitivity(ZEPDlgEnable);
  EXPECT_EQ(locked->GetDialog()->GetSensitivity(), ZEPDlgDisable);
  EXPECT_EQ(locked->GetSensitivity(), ZEPDlgDisable);
  // A request on the inner widget itself is the toolkit's: the default one keeps it disabled,
  // the strict one does as asked. Only the lock-aware control holds the padlock.
  locked->GetDialog()->SetSensitivity(ZEPDlgEnable);
  // The outcome of a direct request on the inner widget depends on the toolkit mode, so the
  // expectation is IsStrict() itself: enabled under the strict toolkit, still disabled under the
  // default one.
  EXPECT_EQ(locked->GetDialog()->IsEffectivelyEnabled(), ZEPDlgSetup::IsStrict());
  // Disabling the inner widget again and then asking the lock-aware control to enable it must
  // leave it not effectively enabled in either toolkit mode.
  locked->GetDialog()->SetSensitivity(ZEPDlgDisable);
  locked->SetSensitivity(ZEPDlgEnable);
  EXPECT_FALSE(locked->GetDialog()->IsEffectivelyEnabled());
  // The frame itself stays sensitive: only the inner control is governed.
  EXPECT_EQ(locked->ZEPDlgFrame::GetSensitivity(), ZEPDlgEnable);

  // An open setting follows requests both ways, disable then enable.
  free->SetSensitivity(ZEPDlgDisable);
  EXPECT_EQ(free->GetSensitivity(), ZEPDlgDisable);
  free->SetSensitivity(ZEPDlgEnable);
  EXPECT_EQ(free->GetSensitivity(), ZEPDlgEnable);

  // The user can operate the free control only.
  NotificationRecorder listener(&_root); // what a page would hear
  // Both spinners are listened to, so an empty event list below shows the locked one sent nothing,
  // not that nobody listened.
  listener.Listen(free->GetDialog(), free->GetSpinnerModifyNotification());
  listener.Listen(locked->GetDialog(), locked->GetSpinnerModifyNotification());
  // The driver enters 0.5 as a user would; it returns false when the control is not operable, and
  // then the value stays at 0.0 and no notification is sent.
  EXPECT_FALSE(ZEPDlgDriver::Enter(locked->GetDialog(), 0.5));
  EXPECT_EQ(locked->GetValue(), 0.0);
  EXPECT_TRUE(listener._events.empty());
  // The reason is built from the lock text given in Locked().
  EXPECT_EQ(ZEPDlgDriver::WhyNotOperable(locked->GetDialog()), "locked by admin in /etc/drafting/admin.json");
  // The same entry on the open spinner succeeds, stores 0.5 and yields exactly one event, sent by
  // that spinner's inner control.
  EXPECT_TRUE(ZEPDlgDriver::Enter(free->GetDialog(), 0.5));
  EXPECT_EQ(free->GetValue(), 0.5);
  EXPECT_EQ(listener._events.size(), 1u);
  EXPECT_EQ(listener._pLastSender, free->GetDialog());

  // Without padlock or inner control the sensitivity reads 16.
  Hollow<ZEPDrwLockCheckButton> hollow(&_root, "hollow", open, 0);
  // An open setting without inner control still reads disabled: there is nothing to enable.
  EXPECT_EQ(hollow.GetSensitivity(), ZEPDlgDisable);
}

TEST_F(LockControls, LockFrameCoversEveryControlInside) {
  // The frame's own setting is locked; the controls created inside its inner control below are
  // not.
  auto* group = new ZEPDrwLockFrame(&_root, "frameGuarded", Locked(), 0x80001);
  ZEPSettingInfo open;
  auto* inside = new ZEPDrwLockCheckButton(group->GetDialog(), "chkInside", open, 0);
  auto* push = new ZEPDlgPushButton(group->GetDialog(), "pushInside", 0);
  inside->SetSensitivity(ZEPDlgEnable);
  // GetSensitivity only reflects the check button's own open padlock, so it reports enabled even
  // though a user cannot operate it.
  EXPECT_EQ(inside->GetSensitivity(), ZEPDlgEnable); // its own padlock is open...
  // The click fails because an enclosing lock frame is locked, and a plain push button inside is
  // refused the same way.
  EXPECT_FALSE(ZEPDlgDriver::Click(inside->GetDialog())); // ...but the group's is closed
  EXPECT_FALSE(ZEPDlgDriver::Click(push));
  EXPECT_EQ(inside->GetState(), ZEPDlgUnchecked);
  // The plain push button reports the enclosing frame's lock text, since it has no padlock of its
  // own.
  EXPECT_EQ(ZEPDlgDriver::WhyNotOperable(push), "locked by admin in /etc/drafting/admin.json");

  // Unlocking gives the group back to the user.
  group->GetLock()->SetLocked(false);
  // Nothing is re-enabled after unlocking, yet the click now works and checks the box, so the
  // enclosing lock is consulted when the control is operated.
  EXPECT_TRUE(ZEPDlgDriver::Click(inside->GetDialog()));
  EXPECT_EQ(inside->GetState(), ZEPDlgChecked);
}

TEST_F(LockControls, TextsGoWhereTheyBelong) {
  ZEPSettingInfo info;
  auto* combo = new ZEPDrwLockCombo(&_root, "cmbUnit", info);
  // The title goes to the inner control only; padlock and frame titles stay empty, and GetTitle
  // reads it back from the inner control.
  combo->SetTitle("Unit");
  EXPECT_EQ(combo->GetDialog()->GetTitle().str(), "Unit");
  EXPECT_TRUE(combo->GetLock()->GetTitle().IsEmpty());
  EXPECT_TRUE(combo->ZEPDlgFrame::GetTitle().IsEmpty());
  EXPECT_EQ(combo->GetTitle().str(), "Unit");
  // Long help, unlike the title, is copied to both the padlock and the inner control.
  combo->SetLongHelp("Unit of paper lengths");
  EXPECT_EQ(combo->GetLock()->GetLongHelp().str(), "Unit of paper lengths");
  EXPECT_EQ(combo->GetDialog()->GetLongHelp().str(), "Unit of paper lengths");
  // The icon name is forwarded to the inner control.
  combo->SetIconName("I_Unit");
  EXPECT_EQ(combo->GetDialog()->GetIconName(), "I_Unit");

  auto* bare = new ZEPDrwLockControl(&_root, "bare", info);
  // Without an inner control SetTitle has nowhere to go and is dropped; GetTitle then answers the
  // frame's own title set through the qualified base call.
  bare->SetTitle("ignored");
  bare->ZEPDlgFrame::SetTitle("own");
  EXPECT_EQ(bare->GetTitle().str(), "own");

  // A label with text forwards to its text; without text it only fills a padlock column.
  auto* withText = new ZEPDrwLockLabel(&_root, "labelH", 1);
  withText->SetTitle("Horizontal");
  ASSERT_NE(withText->GetLabel(), nullptr);
  EXPECT_EQ(withText->GetLabel()->GetTitle().str(), "Horizontal");
  EXPECT_EQ(withText->GetLabel()->GetGridConstraints().column, 1);
  auto* spacer = new ZEPDrwLockLabel(&_root, "invLbl", 0);
  EXPECT_EQ(spacer->GetLabel(), nullptr);
  spacer->ZEPDlgFrame::SetTitle("frame title");
  // With no text label SetTitle is dropped and the frame title set just before survives.
  spacer->SetTitle("dropped");
  EXPECT_EQ(spacer->GetTitle().str(), "frame title");
  EXPECT_EQ(spacer->GetName(), "invLbl");
  // at(0) throws if the spacer has no child, which would fail the test instead of crashing it.
  ZEPDialog* placeholder = spacer->GetChildren().at(0);
  // The placeholder is a hidden child with the padlock icon and the label's own name, so the
  // spacer holds the padlock column without showing anything.
  EXPECT_EQ(placeholder->GetVisibility(), ZEPDlgHide);
  EXPECT_EQ(placeholder->GetIconName(), "CheckLock");
  EXPECT_EQ(placeholder->GetOwnName(), "invLbl");
}

TEST_F(LockControls, LineTypeTranslation) {
  ZEPSettingInfo info;
  // The first int argument turns the break line entry on; the last one matches the selection read
  // back when nothing else has been selected.
  auto* dashed = new ZEPDrwLockComboDashed(&_root, "cmbLineType", info, 1, 0, 1);
  // Value 0 is stored in the combo as entry 8 and translated back to 0 on reading; other values
  // such as 3 pass through unchanged.
  dashed->SetSelect(0);
  EXPECT_EQ(dashed->GetCombo()->GetSelect(), 8u);
  EXPECT_EQ(dashed->GetSelect(), 0u);
  dashed->SetSelect(3);
  EXPECT_EQ(dashed->GetCombo()->GetSelect(), 3u);
  EXPECT_EQ(dashed->GetSelect(), 3u);
  // Picking the break line entry as a user reads back as 0.
  EXPECT_TRUE(ZEPDlgDriver::Select(dashed->GetDialog(), 7));
  EXPECT_EQ(dashed->GetSelect(), 0u);

  // Without the break line there is no entry 8 to select.
  auto* plain = new ZEPDrwLockComboDashed(&_root, "cmbPlain", info, 0, 0, 2);
  // Without the break line SetSelect(0) does not take: the selection reads 2, the last constructor
  // argument, instead.
  plain->SetSelect(0);
  EXPECT_EQ(plain->GetSelect(), 2u);
}

TEST_F(LockControls, FallbacksAndCheckTexts) {
  ZEPSettingInfo info;
  ZEPDrwLockControl bare(&_root, "bare", info);
  // A control with no inner control answers fixed values: magnitude 11, unit 45, precision 1.
  EXPECT_EQ(bare.GetMagnitude(), 11);
  EXPECT_EQ(bare.GetUnit(), 45);
  EXPECT_EQ(bare.GetPrecision(), 1);
  // A check button is no value control: the fallbacks hold as well.
  ZEPDrwLockCheckButton check(&_root, "chk", info, 0);
  // SetUnit on a check button is ignored, so GetUnit keeps answering the fallback 45.
  check.SetUnit(48);
  EXPECT_EQ(check.GetUnit(), 45);
  // A spinner is one: unit and precision reach it.
  ZEPDrwLockSpinner spinner(&_root, "spn", info, 0x60000);
  // A spinner forwards unit and precision to its inner control and reads the same values back.
  spinner.SetUnit(48);
  spinner.SetPrecision(3);
  EXPECT_EQ(spinner.GetUnit(), 48);
  EXPECT_EQ(spinner.GetPrecision(), 3);

  Hollow<ZEPDrwLockComboWeight> weight(&_root, "weight", info, 0u, 1u);
  // Each hollow control answers its fallback: the weight combo 1, the same as its last constructor
  // argument, the dashed and symbol combos 0.
  EXPECT_EQ(weight.GetSelect(), 1u);
  Hollow<ZEPDrwLockComboDashed> dashed(&_root, "dashed", info, 1, 0u, 1u);
  EXPECT_EQ(dashed.GetSelect(), 0u);
  Hollow<ZEPDrwLockComboSymbol> symbol(&_root, "symbol", info, 0u);
  EXPECT_EQ(symbol.GetSelect(), 0u);
  Hollow<ZEPDrwLockSpinner> hollowSpinner(&_root, "spin", info, 0x60000u);
  // The hollow spinner answers value 0.0 and null for format and notification, so callers must
  // check these pointers.
  EXPECT_EQ(hollowSpinner.GetValue(), 0.0);
  EXPECT_EQ(hollowSpinner.GetFormat(), nullptr);
  EXPECT_EQ(hollowSpinner.GetSpinnerModifyNotification(), nullptr);
  Hollow<ZEPDrwLockSlider> slider(&_root, "slider", info, 0u);
  // SetCurrentValue on a hollow slider returns 0 instead of the requested 3.
  EXPECT_EQ(slider.SetCurrentValue(3.f, 0), 0.f);
  Hollow<ZEPDrwLockComboColor> colour(&_root, "colour", info);
  unsigned int r = 7, g = 7, b = 7;
  // The hollow colour combo returns 0 and leaves r, g and b untouched: 7 + 7 + 7 = 21.
  EXPECT_EQ(colour.GetSelectedColor(&r, &g, &b), 0);
  EXPECT_EQ(r + g + b, 21u);
  // None of the fallbacks above wrote a check log entry; a missing inner control is silent for
  // them.
  EXPECT_EQ(ZEPCheckLog::Count(), 0);

  Hollow<ZEPDrwLockIconBox> box(&_root, "box", info, 0u);
  // Unlike those, the hollow icon box answers -1 to both calls and records a check entry naming
  // pIcb.
  EXPECT_EQ(box.GetSelect(), -1);
  EXPECT_EQ(box.SetSelect(2, 0), -1);
  EXPECT_TRUE(ZEPCheckLog::Contains("pIcb"));
  Mismatched<ZEPDrwLockCombo> combo(&_root, "combo", info, 0x40000u);
  // The inner control is a label, so the cast to a combo fails: GetCombo is null, SetLine returns
  // -1 and a check names pDlgCmb.
  EXPECT_EQ(combo.GetCombo(), nullptr);
  EXPECT_EQ(combo.SetLine("x"), -1);
  EXPECT_TRUE(ZEPCheckLog::Contains("pDlgCmb"));
  Mismatched<ZEPDrwLockPushButton> push(&_root, "push", info);
  // The push button fails the same way, logging pPush; the last entry's path names the module and
  // class that reported it.
  EXPECT_EQ(push.GetPushBActivateNotification(), nullptr);
  EXPECT_TRUE(ZEPCheckLog::Contains("pPush"));
  EXPECT_EQ(ZEPCheckLog::Entries().back().path, "DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEPDrwLockPushButton");
}

TEST_F(LockControls, PassThroughValues) {
  ZEPSettingInfo info;
  auto* combo = new ZEPDrwLockCombo(&_root, "cmb", info);
  // SetLine returns the index of the new line, 0 then 1; SetSelect by text returns the matched
  // index or -1.
  EXPECT_EQ(combo->SetLine("Millimetre"), 0);
  EXPECT_EQ(combo->SetLine("Inch", "I_Inch"), 1);
  EXPECT_EQ(combo->SetSelect("Inch", 0), 1);
  EXPECT_EQ(combo->SetSelect("Parsec", 0), -1);
  EXPECT_EQ(combo->GetCombo()->GetSelect(), 1);

  auto* spinner = new ZEPDrwLockSpinner(&_root, "spn", info, 0x40000);
  // The third value passed to SetRange decides the spinner's range flag: 99999 sets it to 1, a
  // step of 0.5 back to 0.
  spinner->SetRange(1.f, 100000.f, 99999);
  EXPECT_EQ(spinner->GetSpinner()->GetRangeFlag(), 1);
  spinner->SetRange(0.f, 10.f, 0.5f);
  EXPECT_EQ(spinner->GetSpinner()->GetRangeFlag(), 0);
  float mn = 0, mx = 0, step = 0;
  // GetRange reads back the maximum and step given last, 10 and 0.5.
  spinner->GetRange(mn, mx, step);
  EXPECT_EQ(mx, 10.f);
  EXPECT_EQ(step, 0.5f);

  auto* colour = new ZEPDrwLockComboColor(&_root, "cmbColor", info);
  unsigned int r = 0, g = 0, b = 0;
  // A fresh colour combo returns 1 and white: 255 for each component, 765 in all.
  EXPECT_EQ(colour->GetSelectedColor(&r, &g, &b), 1);
  EXPECT_EQ(r + g + b, 765u); // starts white
  // After a custom colour is set, the same query returns 0 and names the colour by its components.
  colour->SetSelectedColor(67, 102, 85);
  ZEPUnicodeString name;
  EXPECT_EQ(colour->GetSelectedColor(&r, &g, &b, &name), 0);
  EXPECT_EQ(g, 102u);
  EXPECT_EQ(name.str(), "RGB 67,102,85");
}

TEST_F(LockControls, CatalogTextsReachNewControls) {
  // A page whose catalog holds texts for its controls.
  struct Page : ZEPDlgFrame {
    using ZEPDlgFrame::ZEPDlgFrame;
    // Index 0 answers the test catalog and every later index is shifted onto the base class's
    // list, so the test catalog comes before the page's usual ones.
    ZEPString GetResourceFilename(int iIndex) const override {
      return iIndex >= 1 ? ZEPDlgFrame::GetResourceFilename(iIndex - 1) : "ZEPTestCatalogPage";
    }
  };
  const std::string dir = ::testing::TempDir() + "zep_catalogs";
  // Keys in the catalog are a control's name followed by Title or LongHelp; the escaped quotes
  // test that quotes inside a value survive parsing.
  std::filesystem::create_directories(dir + "/catalogs");
  std::ofstream(dir + "/catalogs/ZEPTestCatalogPage.msg")
      << "# test catalog\n"
         "checkGrid.Title = \"Display the grid\";\n"
         "checkGrid.LongHelp = \"Shows the grid in \\\"sheet\\\" views\";\n"
         "labelH.Title = \"Horizontal\";\n";
  // ZEP_RESOURCES points at the temporary folder only while resources is in scope; Reset makes the
  // catalog lookup start over, so the file written above is read.
  ScopedEnv resources("ZEP_RESOURCES", dir.c_str());
  ZEPMsgCatalog::Reset();

  Page page(&_root, "page", 0x80001);
  ZEPSettingInfo info;
  auto* section = new ZEPDlgToolsOptionsFrame(&page, "frameGrid", "I_DisplayGrid", 4);
  // Both controls are created inside the page's options frame, and their texts come from the
  // page's catalog at construction with no SetTitle call.
  auto* check = new ZEPDrwLockCheckButton(section->GetOptionsFrame(), "checkGrid", info, 0);
  auto* label = new ZEPDrwLockLabel(section->GetOptionsFrame(), "labelH", 1);
  EXPECT_EQ(check->GetTitle().str(), "Display the grid");
  // The long help reaches the padlock, with its escaped quotes turned back into plain quotes.
  EXPECT_EQ(check->GetLock()->GetLongHelp().str(), "Shows the grid in \"sheet\" views");
  EXPECT_EQ(label->GetTitle().str(), "Horizontal");
  EXPECT_EQ(ZEPMsgCatalog::BuildMessage("ZEPTestCatalogPage", "labelH.Title").str(), "Horizontal");
  // A key missing from the catalog yields the fallback text passed as the last argument.
  EXPECT_EQ(ZEPMsgCatalog::BuildMessage("ZEPTestCatalogPage", "missing", nullptr, 0, "fallback").str(), "fallback");
  // A catalog name that would leave the folder is never opened.
  EXPECT_EQ(ZEPMsgCatalog::BuildMessage("../catalogs/ZEPTestCatalogPage", "labelH.Title").str(), "");
  ZEPMsgCatalog::Reset(); // the catalogs of ZEP_RESOURCES, put back as the test ends
}

TEST_F(LockControls, DumpOfEveryControl) {
  ZEPSettingInfo info;
  auto* frame = new ZEPDlgFrame(&_root, "frameAll", 0x80001);
  int row = 0;
  // Each placed control takes the next row in column 0; row is captured by reference so the count
  // carries over between calls.
  auto place = [&row](ZEPDialog* w) { w->SetGridConstraints(static_cast<short>(row++), 0, 1, 1, 0x1E); };
  place(new ZEPDrwLockLabel(frame, "lblCaption", 1));
  place(new ZEPDrwLockCheckButton(frame, "checkGrid", info, 0));
  // The combo is filled and given a selection before it is placed, so the dump shows its lines and
  // the selected one.
  auto* combo = new ZEPDrwLockCombo(frame, "cmbPaperLengthUnit", info);
  combo->SetLine("Millimetre");
  combo->SetLine("Inch");
  combo->SetSelect("Inch", 0);
  place(combo);
  place(new ZEPDrwLockComboColor(frame, "cmbSmartPick", info));
  place(new ZEPDrwLockComboDashed(frame, "cmbLineType", info, 1, 0, 2));
  place(new ZEPDrwLockComboSymbol(frame, "cmbSymbol", info, 0));
  place(new ZEPDrwLockComboWeight(frame, "cmbWeight", info, 0, 3));
  auto* editor = new ZEPDrwLockEditor(frame, "FrameAndTitleBlockPath", info, 0);
  editor->GetEditor()->SetText("/standards/frames", 0);
  place(editor);
  place(new ZEPDrwLockIconBox(frame, "icbAnchor", info, 0));
  place(new ZEPDrwLockPushButton(frame, "pushAssoc3D", info));
  place(new ZEPDrwLockSlider(frame, "sldTransparency", info, 0));
  // This spinner is locked and given unit, precision, range and value, so the dump shows a locked
  // value control in full.
  auto* spinner = new ZEPDrwLockSpinner(frame, "editorGridSpacing", Locked(), 0x60000);
  spinner->SetUnit(45);
  spinner->SetPrecision(3);
  spinner->SetMinMaxStep(0.0, 100.0, 0.005);
  spinner->SetValue(0.1, 0);
  place(spinner);
  auto* guarded = new ZEPDrwLockFrame(frame, "frameGuarded", Locked(), 0x80001);
  // The check button is a child of the guarded frame's inner control and is not placed itself; it
  // appears inside the frame in the dump.
  new ZEPDrwLockCheckButton(guarded->GetDialog(), "chkGuarded", info, 0);
  place(guarded);
  // The whole frame is compared against a stored dump file, names, cells and states included.
  ExpectGolden("lock_controls.dump", ZEPDlgDriver::Dump(frame));
}
