/*
 * Checks ZEP2DBaseRangeCmb, a combo whose lines are the names of the activated scale ranges, taken
 * from the scale services. Each test sets the activated scales and the current scale through
 * ZEPScalesSetup before it builds the combo, because the combo reads them while it is built.
 * Results are read two ways: through the combo's own GetSelect, which answers a range, and through
 * ZEPDlgCombo::GetSelect, which answers a line index. Refused cases are counted in ZEPCheckLog.
 */
#include "TestSupport.h"

#include "ZEP2DBaseRangeCmb.h"

#include <string>
#include <vector>

class ZEP2DBaseRangeCmbTest : public ZEPHostTest {
protected:
  static std::string Name(int iScale) {
    return ZEPGlobalFunctions2::GetScalesServices()->GetScaleName(static_cast<ZEPCkeScale>(iScale)).str();
  }
  // The qualified call skips the range combo's own GetSelect, so the line index is read and that
  // line's text is returned.
  static std::string Selected(const ZEPDlgCombo& iCombo) { return ComboLine(iCombo, iCombo.ZEPDlgCombo::GetSelect()); }
  // The check text that is reported whenever a range's name is not among the lines.
  static constexpr const char* kSelectCheck =
      "0<=ZEPDlgCombo::SetSelect(spScaleServices->GetScaleName(GetMatchingRange(iIdx)), 0)";
};

TEST_F(ZEP2DBaseRangeCmbTest, ListsActivatedRangesInAscendingOrder) {
  ZEPScalesSetup::SetActivatedScales({5, 1, 3});
  ZEPScalesSetup::SetCurrentScale(3);
  // Lines come sorted as 1, 3, 5 whatever the activated order, and the current scale 3 is
  // preselected.
  auto* combo = new ZEP2DBaseRangeCmb(&_root, "cmbGridRange");
  EXPECT_EQ((std::vector<std::string>{Name(1), Name(3), Name(5)}), ComboLines(*combo));
  EXPECT_EQ(Name(3), Selected(*combo));
  // GetSelect answers the range 3, not its line index 1.
  EXPECT_EQ(3, combo->GetSelect());
  EXPECT_EQ(ZEPDlgShow, combo->GetVisibility());
  EXPECT_EQ(8, combo->GetVisibleTextWidth());

  // The user picks lines; the range follows the line's name.
  ASSERT_TRUE(ZEPDlgDriver::Select(combo, 0));
  EXPECT_EQ(1, combo->GetSelect());
  ASSERT_TRUE(ZEPDlgDriver::Select(combo, 2));
  EXPECT_EQ(5, combo->GetSelect());

  // Any index beyond 4 is range 5; the index itself is answered.
  EXPECT_EQ(1, combo->SetSelect(1, 1));
  // Index 7 selects range 5's line, as the name check below shows, yet SetSelect still returns 7.
  EXPECT_EQ(7, combo->SetSelect(7, 1));
  EXPECT_EQ(Name(5), Selected(*combo));
  EXPECT_EQ(0, ZEPCheckLog::Count());

  // A range without a line is refused and reported; the selection stays.
  EXPECT_EQ(-1, combo->SetSelect(2, 0));
  EXPECT_TRUE(ZEPCheckLog::Contains(kSelectCheck));
  EXPECT_EQ(5, combo->GetSelect());
}

TEST_F(ZEP2DBaseRangeCmbTest, SingleRangeHidesTheComboWithoutAskingTheCurrentScale) {
  ZEPScalesSetup::SetActivatedScales({1});
  ZEPScalesSetup::SetCurrentScale(1);
  // With one activated range the combo is hidden, and the current scale is never requested.
  auto* one = new ZEP2DBaseRangeCmb(&_root, "cmbOne");
  EXPECT_EQ(ZEPDlgHide, one->GetVisibility());
  EXPECT_EQ(0, ZEPScalesSetup::CurrentScaleRequests());
  EXPECT_EQ(Name(1), Selected(*one));
  EXPECT_EQ(0, ZEPCheckLog::Count());

  // Range 1 is selected at first, and it has no line here.
  ZEPScalesSetup::SetActivatedScales({3});
  auto* three = new ZEP2DBaseRangeCmb(&_root, "cmbThree");
  EXPECT_EQ(ZEPDlgHide, three->GetVisibility());
  EXPECT_EQ(0, ZEPScalesSetup::CurrentScaleRequests());
  // Only 3 is activated, so selecting range 1 finds no line; the toolkit selection stays at -1 and
  // one report is logged.
  EXPECT_EQ(-1, three->ZEPDlgCombo::GetSelect());
  EXPECT_EQ(1, ZEPCheckLog::Count());
  EXPECT_TRUE(ZEPCheckLog::Contains(kSelectCheck));
}

TEST_F(ZEP2DBaseRangeCmbTest, CurrentScaleOutsideTheRangesSelectsRangeOne) {
  for (int current : {0, 7}) {
    ZEPScalesSetup::SetCurrentScale(current);
    // Each combo takes a fresh name. The current scale is asked once per construction, and neither
    // 0 nor 7 is kept as the selection.
    auto* combo = new ZEP2DBaseRangeCmb(&_root, "cmbRange" + std::to_string(current));
    EXPECT_EQ(Name(1), Selected(*combo)) << current;
  }
  EXPECT_EQ(2, ZEPScalesSetup::CurrentScaleRequests());
}

TEST_F(ZEP2DBaseRangeCmbTest, MatchingRange) {
  for (int i : {1, 2, 3, 4}) EXPECT_EQ(i, ZEP2DBaseRangeCmb::GetMatchingRange(i));
  // Zero, negatives and 5 or more all fall back to ZEPCkeScaleExtraSmall.
  for (int i : {0, -3, 5, 9}) EXPECT_EQ(ZEPCkeScaleExtraSmall, ZEP2DBaseRangeCmb::GetMatchingRange(i)) << i;
}

TEST_F(ZEP2DBaseRangeCmbTest, BadActivatedListsAndMissingServiceAreReported) {
  ZEPScalesSetup::SetActivatedScales({2, 2, 9});
  // The duplicate 2 and the unknown 9 give no lines, and the mismatch with the activated list is
  // reported.
  auto* bad = new ZEP2DBaseRangeCmb(&_root, "cmbBad");
  EXPECT_EQ((std::vector<std::string>{Name(2)}), ComboLines(*bad));
  EXPECT_TRUE(ZEPCheckLog::Contains("GetLineCount()==_activatedScales.Size()"));

  ZEPCheckLog::Clear();
  // Without scale services the combo stays shown but empty, and all three reports below name the
  // same handler and path.
  ZEPScalesSetup::SetAvailable(false);
  auto* combo = new ZEP2DBaseRangeCmb(&_root, "cmbNoService");
  EXPECT_EQ(0, combo->GetLineCount());
  EXPECT_EQ(ZEPDlgShow, combo->GetVisibility());
  EXPECT_EQ(0, combo->GetVisibleTextWidth());
  EXPECT_EQ(-1, combo->GetSelect());
  EXPECT_EQ(-1, combo->SetSelect(1, 0));
  ASSERT_EQ(3, ZEPCheckLog::Count());
  for (const ZEPCheckEntry& e : ZEPCheckLog::Entries()) {
    EXPECT_EQ("spScaleServices", e.expression);
    EXPECT_EQ("Check_Handler_Failed__", e.reporter);
    EXPECT_EQ("DraftingBaseSettings/ZEPDbsBaseSettings.m/src/ZEP2DBaseRangeCmb", e.path);
  }
}
