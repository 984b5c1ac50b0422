// The host stand-in: notifications, radio groups, delayed destruction, lists, repositories.
#include "TestSupport.h"

#include <algorithm>
#include <random>

namespace {
int Descending(int* a, int* b) { return *a < *b ? 1 : -1; }           // never 0
int AlwaysGreater(int*, int*) { return 1; }                           // inconsistent
int AlwaysLess(int*, int*) { return -1; }                             // inconsistent
int NameOrder(ZEPUnicodeString* a, ZEPUnicodeString* b) { return *a > *b ? 1 : -1; }
} // namespace

using HostToolkit = ZEPHostTest;

TEST_F(HostToolkit, RadioGroupsTurnOneOffThenNotifyBoth) {
  auto* group = new ZEPDlgFrame(&_root, "grpCapping", 0x80001);
  auto* fix = new ZEPDlgRadioButton(group, "radCappingColorFix");
  auto* face = new ZEPDlgRadioButton(group, "radCappingColorFromFace");
  auto* other = new ZEPDlgFrame(&_root, "grpOther", 0x80001);
  auto* elsewhere = new ZEPDlgRadioButton(other, "radElsewhere");
  elsewhere->SetState(ZEPDlgChecked);
  fix->SetState(ZEPDlgChecked, 1); // programmatic: no notification
  NotificationRecorder rec(&_root);
  for (auto* r : {fix, face, elsewhere}) rec.Listen(r, r->GetRadBModifyNotification());

  EXPECT_TRUE(ZEPDlgDriver::Click(face));
  EXPECT_EQ(fix->GetState(), ZEPDlgUnchecked);
  EXPECT_EQ(face->GetState(), ZEPDlgChecked);
  EXPECT_EQ(elsewhere->GetState(), ZEPDlgChecked); // another frame is another group
  EXPECT_EQ(rec._events, (std::vector<std::string>{"radCappingColorFix:RadBModify=off",
                                                   "radCappingColorFromFace:RadBModify=on"}));
  // Clicking the selected radio changes nothing and tells nobody.
  EXPECT_TRUE(ZEPDlgDriver::Click(face));
  EXPECT_EQ(rec._events.size(), 2u);
  // A disabled group refuses the click.
  group->SetSensitivity(ZEPDlgDisable);
  EXPECT_FALSE(ZEPDlgDriver::Click(fix));
  EXPECT_EQ(fix->GetState(), ZEPDlgUnchecked);
}

TEST_F(HostToolkit, NotificationsRiseToTheRegisteredSenderAndSkipTheDead) {
  auto* colour = new ZEPComboColor(&_root, "cmbColor", 0, 255, 255, 255, 0, 0, 0);
  auto* rec = new NotificationRecorder(&_root);
  // Registered on the application combo for its inner combo's notification.
  rec->Listen(colour, colour->GetCombo()->GetComboSelectNotification());
  EXPECT_TRUE(ZEPDlgDriver::SelectColor(colour, 1, 2, 3));
  ASSERT_EQ(rec->_events.size(), 1u);
  EXPECT_EQ(rec->_events[0], ZEPDlgSetup::IsStrict() ? "cmbColor_combo:ComboSelect" : "cmbColor:ComboSelect");
  unsigned int r = 0, g = 0, b = 0;
  colour->GetSelectedColor(&r, &g, &b);
  EXPECT_EQ(b, 3u);
  EXPECT_FALSE(ZEPDlgDriver::SelectColor(colour, 256, 0, 0));

  // A destroyed subscriber is never called, even by a sender that outlives it.
  delete rec;
  EXPECT_TRUE(ZEPDlgDriver::Select(colour, 2));
  auto* again = new NotificationRecorder(&_root);
  EXPECT_TRUE(ZEPDlgDriver::Select(colour, 3));
  EXPECT_TRUE(again->_events.empty());
}

TEST_F(HostToolkit, DelayedDestructionAndTreeOwnership) {
  auto* dialog = new ZEPDlgDialog(&_root, "dlgAssoc3D", 0x11440201);
  auto* inner = new ZEPDlgCheckButton(dialog, "chkInner");
  EXPECT_EQ(dialog->GetVisibility(), ZEPDlgHide);
  EXPECT_FALSE(ZEPDlgDriver::Click(inner)); // not shown yet
  dialog->SetVisibility(ZEPDlgShow);
  EXPECT_TRUE(ZEPDlgDriver::Click(inner));
  dialog->RequestDelayedDestruction();
  dialog->RequestDelayedDestruction();
  EXPECT_EQ(ZEPDlgDriver::Find(&_root, "chkInner"), inner);
  ZEPDlgDriver::Idle();
  EXPECT_EQ(ZEPDlgDriver::Find(&_root, "dlgAssoc3D"), nullptr);
  // A widget queued for destruction and destroyed with its parent first is not destroyed twice.
  auto* parent = new ZEPDlgFrame(&_root, "parent");
  auto* child = new ZEPDlgDialog(parent, "child");
  child->RequestDelayedDestruction();
  delete parent;
  ZEPDlgDriver::Idle();
  EXPECT_TRUE(_root.GetChildren().empty());
}

TEST_F(HostToolkit, DynamicCastFollowsTheClassTree) {
  ZEPDlgSpinner spinner(&_root, "spn", 0x60000);
  EXPECT_EQ(ZEPSysDynamicCast(ZEPDlgControl::MetaObject(), &spinner), &spinner);
  EXPECT_EQ(ZEPSysDynamicCast<ZEPDlgCombo>(&spinner), nullptr);
  EXPECT_EQ(ZEPSysDynamicCast<ZEPDlgSpinner>(static_cast<ZEPBaseUnknown*>(nullptr)), nullptr);
  EXPECT_TRUE(spinner.IsAKindOf("ZEPDialog"));
  EXPECT_FALSE(spinner.IsAKindOf("ZEPDlgEditor"));
  EXPECT_STREQ(spinner.IsA(), "ZEPDlgSpinner");
}

TEST_F(HostToolkit, QuickSortStaysInBoundsWithComparatorsThatNeverAnswerZero) {
  std::mt19937 rng(7);
  for (int n : {0, 1, 2, 3, 17, 200}) {
    std::vector<int> values(static_cast<size_t>(n));
    for (int& v : values) v = static_cast<int>(rng() % 5); // many equal values
    ZEPRawCollint list;
    for (int v : values) list.Append(v);
    list.QuickSort(Descending);
    std::sort(values.begin(), values.end(), std::greater<int>());
    EXPECT_EQ(list.Items(), values) << "n=" << n;
    // Comparators that are no ordering at all must still end with the same elements.
    for (auto cmp : {AlwaysGreater, AlwaysLess}) {
      ZEPRawCollint other;
      for (int v : values) other.Append(v);
      other.QuickSort(cmp);
      std::vector<int> got = other.Items();
      std::sort(got.begin(), got.end(), std::greater<int>());
      EXPECT_EQ(got, values);
    }
  }
  ZEPListValZEPUnicodeString names;
  for (const char* s : {"ISO", "ANSI", "ISO", "JIS", "ANSI"}) names.Append(s);
  names.RemoveDuplicates();
  names.QuickSort(NameOrder);
  ASSERT_EQ(names.Size(), 3);
  EXPECT_EQ(names[1].str(), "ANSI");
  EXPECT_EQ(names[3].str(), "JIS");
  EXPECT_EQ(names.Locate("JIS"), 3);
  EXPECT_EQ(names.Locate("ANSI", 2), 0);
  names.RemovePosition(0);
  names.RemovePosition(9);
  names.RemovePosition(1);
  EXPECT_EQ(names[1].str(), "ISO");
  EXPECT_EQ(names[7].str(), ""); // out of range reads give the empty value
  names.RemoveAll(1);
  EXPECT_EQ(names.Size(), 0);
}

TEST_F(HostToolkit, UnicodeStringCountsCharacters) {
  ZEPUnicodeString s("Norme-é.XML");
  EXPECT_EQ(s.GetLengthInChar(), 11);
  EXPECT_EQ(s.SubString(7, 4).ToLower().str(), ".xml");
  s.RemoveTail(4);
  EXPECT_EQ(s.str(), "Norme-é");
  EXPECT_EQ(ZEPUnicodeString("ab").SubString(1, 10).str(), "b");
  EXPECT_EQ(ZEPUnicodeString("ab").SubString(5, 1).str(), "");
}

TEST_F(HostToolkit, RepositoryReadsKeepDefaultsAndLocksRefuseWrites) {
  EXPECT_EQ(ZEPSysSettingRepository::GetRepository("DraftingOptions", 0), nullptr);
  ZEPSysSettingRepository* rep = ZEPSysSettingRepository::Open("DraftingOptions");
  EXPECT_EQ(ZEPSysSettingRepository::GetRepository("DraftingOptions", 0), rep);

  double spacing[5] = {1, 2, 3, 4, 5};
  double written[2] = {10.0, 20.0};
  EXPECT_EQ(rep->WriteAttr("Spacing", written, 2), 1);
  EXPECT_EQ(rep->ReadAttr("Spacing", spacing, 5), 2);
  EXPECT_EQ(spacing[1], 20.0);
  EXPECT_EQ(spacing[2], 3.0); // fewer read: the caller's default stays
  int asInt = 42;
  EXPECT_EQ(rep->ReadAttr("Spacing", &asInt, 1), 0); // another type reads nothing
  EXPECT_EQ(asInt, 42);
  double nan = std::nan("");
  EXPECT_EQ(rep->WriteAttr("Spacing", &nan, 1), 0);

  // Texts: a list may be empty; text read from numbers reads nothing; bad UTF-8 and NUL refused.
  std::vector<std::string> texts{"keep"};
  EXPECT_EQ(rep->ReadAttr("Spacing", texts), -1);
  EXPECT_EQ(texts, std::vector<std::string>{"keep"});
  EXPECT_EQ(rep->WriteAttr("Standards", std::vector<std::string>{}), 1);
  EXPECT_EQ(rep->ReadAttr("Standards", texts), 0);
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(rep->WriteAttr("Standards", std::vector<std::string>{"ISO", "Entreprise \xc3\xa9"}), 1);
  EXPECT_EQ(rep->WriteAttr("Standards", std::vector<std::string>{"ok", "bad \xc3"}), 0);
  EXPECT_EQ(rep->WriteAttr("Standards", std::vector<std::string>{std::string("a\0b", 3)}), 0);
  EXPECT_EQ(rep->ReadAttr("Standards", texts), 2);
  EXPECT_EQ(texts[1], "Entreprise \xc3\xa9");
  EXPECT_EQ(rep->ReadAttr("Standards", spacing, 5), 0);

  int unit = 5;
  rep->SetDefault("DrwPaperLengthUnit", std::vector<int>{3});
  int read = 0;
  EXPECT_EQ(rep->ReadAttr("DrwPaperLengthUnit", &read, 1), 1);
  EXPECT_EQ(read, 3); // a default is not a lock
  EXPECT_EQ(rep->WriteAttr("DrwPaperLengthUnit", &unit, 1), 1);
  rep->ReadAttr("DrwPaperLengthUnit", &read, 1);
  EXPECT_EQ(read, 5);
  rep->SetLock("DrwPaperLengthUnit", true, "admin");
  rep->ReadAttr("DrwPaperLengthUnit", &read, 1);
  EXPECT_EQ(read, 3); // locked: the administrator's value
  EXPECT_EQ(rep->WriteAttr("DrwPaperLengthUnit", &unit, 1), 0);
  ZEPSettingInfo info;
  rep->GetLockInfo("DrwPaperLengthUnit", info);
  EXPECT_TRUE(info.IsLocked());
  EXPECT_EQ(info.GetLockText(), "admin");

  // Saving reaches the handler once per change.
  int saves = 0;
  rep->SetSaveHandler([&saves](ZEPSysSettingRepository&) { return ++saves == 1 ? E_FAIL : S_OK; });
  EXPECT_LT(rep->SaveRepository(), 0);
  EXPECT_EQ(rep->SaveRepository(), S_OK);
  EXPECT_EQ(rep->SaveRepository(), S_OK);
  EXPECT_EQ(saves, 2);
}

TEST_F(HostToolkit, ValuesOfAnySizeAreShownWhole) {
  ZEPDlgSpinner spinner(&_root, "spn", 0x60000);
  spinner.SetUnit(45); // millimetres
  spinner.SetPrecision(3);
  EXPECT_EQ(spinner.FormatValue(0.0125), "12.5 mm");
  EXPECT_EQ(spinner.FormatValue(-0.0000001), "0 mm");
  EXPECT_EQ(spinner.FormatValue(1e305), "1e+308 mm"); // not 64 bytes of made-up digits
  EXPECT_EQ(spinner.FormatValue(123456789012.345), "123456789012345 mm");
  spinner.SetPrecision(0);
  EXPECT_EQ(spinner.FormatValue(0.5), "500 mm");
}

// What the strict toolkit does that the default one does not, each on both toolkits.
TEST_F(HostToolkit, StrictToolkitNotifiesSettersAndKeystrokesAndLeavesSensitivityAsAsked) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "default");
    ZEPDlgSetup::SetStrict(strict);
    auto* frame = new ZEPDlgFrame(&_root, "frame");
    auto* spinner = new ZEPDlgSpinner(frame, "spn", 0x60000);
    auto* check = new ZEPDlgCheckButton(frame, "chk");
    auto* combo = new ZEPDlgCombo(frame, "cmb");
    auto* editor = new ZEPDlgEditor(frame, "edt");
    combo->SetLine("a");
    auto* rec = new NotificationRecorder(frame);
    rec->Listen(spinner, spinner->GetSpinnerModifyNotification());
    rec->Listen(check, check->GetChkBModifyNotification());
    rec->Listen(combo, combo->GetComboSelectNotification());
    rec->Listen(editor, editor->GetEditModifyNotification());
    // A flag of 0 never notifies; any other flag does on the strict toolkit only.
    spinner->SetValue(1.0, 0);
    check->SetState(ZEPDlgChecked, 0);
    combo->SetSelect(0, 0);
    editor->SetText("x", 0);
    EXPECT_TRUE(rec->_events.empty());
    spinner->SetValue(2.0, 1);
    check->SetState(ZEPDlgUnchecked, 1);
    combo->SetSelect(0, 1);
    editor->SetValue(3.0, 1);
    EXPECT_EQ(rec->_events.size(), strict ? 4u : 0u);

    // Typing: one notification per entry, or one per keystroke; a page that rewrites the text
    // under the cursor sees the typing go on from its own text.
    rec->_events.clear();
    std::vector<std::string> seen;
    struct Rewriter : ZEPCommand {
      void Listen(ZEPDlgEditor* e, std::vector<std::string>* s) {
        AddCallback(e, e->GetEditModifyNotification(), [e, s](ZEPCommand*, ZEPNotification*, void*) {
          s->push_back(e->GetText().str());
          if (e->GetText().str() == "1") e->SetText("1:1", 0);
        }, nullptr);
      }
    } rewriter;
    rewriter.Listen(editor, &seen);
    ASSERT_TRUE(ZEPDlgDriver::EnterText(editor, "150"));
    if (strict) {
      EXPECT_EQ(seen, (std::vector<std::string>{"1", "1:15", "1:150"}));
    } else {
      EXPECT_EQ(seen, std::vector<std::string>{"150"});
    }

    // A padlock disables its widget at once; later toolkit requests are the toolkit's.
    ZEPSettingInfo locked;
    locked.SetLocked(true);
    auto* lock = new ZEPDlgLock(frame, "lock", locked);
    lock->AddAssociatedDialog(check);
    EXPECT_EQ(check->GetSensitivity(), ZEPDlgDisable);
    check->SetSensitivity(ZEPDlgEnable);
    EXPECT_EQ(check->GetSensitivity(), strict ? ZEPDlgEnable : ZEPDlgDisable);

    // Sections without options frame, when the host is so set.
    ZEPDlgSetup::SetOptionsFramesMissing(true);
    EXPECT_EQ((new ZEPDlgToolsOptionsFrame(frame, "section", "", 6))->GetOptionsFrame(), nullptr);
    ZEPDlgSetup::SetOptionsFramesMissing(false);
    EXPECT_NE((new ZEPDlgToolsOptionsFrame(frame, "section", "", 6))->GetOptionsFrame(), nullptr);
    delete frame;
  }
}

// A command destroyed by a callback of its own notification: the default toolkit survives it,
// the strict one stops the process, as the use after free a real toolkit would commit.
TEST_F(HostToolkit, ASenderDestroyedInItsOwnCallbackStopsTheStrictToolkit) {
  struct Killer : ZEPCommand {
    void Listen(ZEPDlgPushButton* iPush) {
      AddCallback(iPush, iPush->GetPushBActivateNotification(),
                  [iPush](ZEPCommand*, ZEPNotification*, void*) { delete iPush; }, nullptr);
    }
  };
  ZEPDlgSetup::SetStrict(false);
  {
    Killer killer;
    auto* push = new ZEPDlgPushButton(&_root, "push");
    killer.Listen(push);
    EXPECT_TRUE(ZEPDlgDriver::Click(push));
    EXPECT_TRUE(_root.GetChildren().empty());
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        ZEPDlgSetup::SetStrict(true);
        Killer killer;
        auto* push = new ZEPDlgPushButton(&_root, "push");
        killer.Listen(push);
        ZEPDlgDriver::Click(push);
      },
      "destroyed inside the callback of its own \"PushBActivate\" notification");
}
