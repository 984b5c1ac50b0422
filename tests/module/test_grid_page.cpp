// Grid page: per-range values, unit conversion at the page edge, the distortion rule.
#include "RecordingPages.h"

#include "ZEP2DBaseRangeCmb.h"
#include "ZEPDrwLockCheckButton.h"
#include "ZEPDrwLockSpinner.h"

namespace {
// Each test opens the page on the scripted hook values, then checks the widgets and the hook calls
// it recorded.
class GridPage : public PageTest<RecordingGridPage> {
protected:
  // Scripted values of every per-range attribute, distinct per range.
  void ScriptRanges() {
    // Each array has five entries, one per range, in millimetres as the hooks hold them. Range 3
    // holds 300 horizontally and 30 vertically, which the spinners show as 0.3 and 0.03 metres.
    _script.values["PrimSpaceH"] = {100, 200, 300, 400, 500};
    _script.values["PrimSpaceV"] = {10, 20, 30, 40, 50};
    _script.values["GradH"] = {1, 2, 3, 4, 5};
    _script.values["GradV"] = {6, 7, 8, 9, 10};
  }
  bool SelectRange(int iRange) { // all five ranges are activated
    return ZEPDlgDriver::Select(As<ZEP2DBaseRangeCmb>("cmbGridRange"), iRange - 1);
  }
};
} // namespace

TEST_F(GridPage, ModuleHooksAndAllInfoHooksAnsweringZero) {
  Open(); // the zeros, the disabled vertical values and no snap check are in the dump
  // Nothing else is read, and DisplayGrid and SnapToPoint come before the per-range arrays.
  EXPECT_EQ(_script.reads, (std::vector<std::string>{"DisplayGrid", "SnapToPoint", "AllowDistortions", "PrimSpaceH",
                                                     "PrimSpaceV", "GradH", "GradV"}));
  ExpectGolden("grid_page_module_hooks.dump", ZEPDlgDriver::Dump(_pPage));
  // A fresh script drops the reads, calls and values of the first opening, so the second dump
  // shows only what the info hooks and the values below give.
  _script = HookScript();
  _script.allInfoSet = true;
  _script.values["DisplayGrid"] = {1};
  _script.values["SnapToPoint"] = {1};
  ScriptRanges();
  Open();
  ExpectGolden("grid_page_info_zero.dump", ZEPDlgDriver::Dump(_pPage));
}

TEST_F(GridPage, SpacingInMillimetresAtTheHooksAndMetresInTheSpinner) {
  ScriptRanges();
  Open();
  // 100 mm in entry 0 shows as 0.1 m.
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacing")->GetValue(), 0.1);
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacingV")->GetValue(), 0.1); // mirrors: distortion off

  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridSpacing"), 2.5));
  std::vector<HookCall> calls = _script.Calls("SetSysPrimSpaceH");
  ASSERT_EQ(calls.size(), 1u);
  // 2.5 m becomes 2500 mm in entry 0, and the other four entries are written back unchanged, so
  // each write carries the whole array.
  EXPECT_EQ(calls[0].values, (std::vector<double>{2500, 200, 300, 400, 500}));
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacingV")->GetValue(), 2.5);
  EXPECT_TRUE(_script.Calls("SetSysPrimSpaceV").empty()); // mirrored, not written
  EXPECT_EQ(_script.calls.size(), 1u);
}

TEST_F(GridPage, SwitchingTheRangeShowsItsValuesAndScaledLimits) {
  ScriptRanges();
  // Distortion is allowed in range 3 only, so there the vertical spinner keeps its own 0.03
  // instead of mirroring the horizontal value.
  _script.values["AllowDistortions"] = {0, 0, 1, 0, 0};
  Open();
  ASSERT_TRUE(SelectRange(3));
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacing")->GetValue(), 0.3);
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacingV")->GetValue(), 0.03);
  EXPECT_EQ(Spinner("editorGridGraduation")->GetCurrentValue(), 3.f);
  EXPECT_EQ(Spinner("editorGridGraduationV")->GetCurrentValue(), 8.f);
  EXPECT_TRUE(Spinner("editorGridSpacingV")->IsEffectivelyEnabled());
  double mn = -1, mx = 0, step = 0;
  Spinner("editorGridSpacing")->GetMinMaxStep(mn, mx, step);
  EXPECT_DOUBLE_EQ(mn, 0.0);
  // The limits differ per spinner: in this range the horizontal maximum is ten times the vertical
  // one.
  EXPECT_DOUBLE_EQ(mx, 1000000.0);
  EXPECT_DOUBLE_EQ(step, 0.005); // the step is not scaled
  Spinner("editorGridSpacingV")->GetMinMaxStep(mn, mx, step);
  EXPECT_DOUBLE_EQ(mx, 100000.0);
  EXPECT_DOUBLE_EQ(step, 0.005);

  // A change now lands in entry 2 and nowhere else.
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridSpacingV"), 0.035));
  // 0.035 m gives 35 mm in entry 2, the third range.
  EXPECT_EQ(_script.Calls("SetSysPrimSpaceV").at(0).values, (std::vector<double>{10, 20, 35, 40, 50}));
  // Back to range 1: its own values again, distortion off there.
  ASSERT_TRUE(SelectRange(1));
  // Range 1 has no distortion, so the vertical spinner is disabled and shows the horizontal 0.1
  // again.
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacingV")->GetValue(), 0.1);
  EXPECT_FALSE(Spinner("editorGridSpacingV")->IsEffectivelyEnabled());
  EXPECT_EQ(_script.calls.size(), 1u); // switching ranges writes nothing
}

TEST_F(GridPage, DistortionRule) {
  ScriptRanges();
  Open();
  ASSERT_TRUE(SelectRange(2));
  ZEPDialog* distortion = Control("checkAllowDistortions");
  // Range 2 allows no distortion, so the driver refuses the entry and nothing is written.
  EXPECT_FALSE(ZEPDlgDriver::Enter(Spinner("editorGridSpacingV"), 1.0)); // disabled while off

  ASSERT_TRUE(ZEPDlgDriver::Click(distortion));
  // The click writes the whole flag array with only entry 1, which is range 2, set.
  EXPECT_EQ(_script.Calls("SetSysAllowDistortions").at(0).values, (std::vector<double>{0, 1, 0, 0, 0}));
  EXPECT_TRUE(Spinner("editorGridSpacingV")->IsEffectivelyEnabled());
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacingV")->GetValue(), 0.2); // keeps what it showed
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridSpacingV"), 0.05));
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridGraduationV"), 12.9));
  // 0.05 m lands as 50 mm in entry 1, and 12.9 lands as 12 in the same entry of GradV.
  EXPECT_EQ(_script.Calls("SetSysPrimSpaceV").at(0).values, (std::vector<double>{10, 50, 30, 40, 50}));
  EXPECT_EQ(_script.Calls("SetSysGradV").at(0).values, (std::vector<double>{6, 12, 8, 9, 10}));
  EXPECT_EQ(Spinner("editorGridGraduationV")->GetCurrentValue(), 12.f); // truncated and shown

  // Off again: vertical controls disabled and showing the horizontal values, not written.
  _script.calls.clear();
  ASSERT_TRUE(ZEPDlgDriver::Click(distortion));
  // The single call is the flag array with entry 1 cleared again.
  EXPECT_EQ(_script.calls.size(), 1u);
  EXPECT_EQ(_script.calls[0].values, (std::vector<double>{0, 0, 0, 0, 0}));
  EXPECT_FALSE(Spinner("editorGridSpacingV")->IsEffectivelyEnabled());
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacingV")->GetValue(), 0.2);
  EXPECT_EQ(Spinner("editorGridGraduationV")->GetCurrentValue(), 2.f);
  // A horizontal graduation of 7 is mirrored to the vertical spinner, still without any GradV
  // write.
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridGraduation"), 7));
  EXPECT_EQ(Spinner("editorGridGraduationV")->GetCurrentValue(), 7.f);
  EXPECT_TRUE(_script.Calls("SetSysGradV").empty());
}

TEST_F(GridPage, GraduationThatChangesNothingWritesNothing) {
  ScriptRanges();
  Open();
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridGraduation"), 1.6)); // truncates to the stored 1
  EXPECT_TRUE(_script.calls.empty());
  EXPECT_EQ(Spinner("editorGridGraduation")->GetCurrentValue(), 1.6f); // the page does not rewrite an unchanged value
  // 4.2 truncates to 4, which differs from the stored 1, so the array is written with entry 0
  // changed and the spinner is set to the truncated value.
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridGraduation"), 4.2));
  EXPECT_EQ(_script.Calls("SetSysGradH").at(0).values, (std::vector<double>{4, 2, 3, 4, 5}));
  EXPECT_EQ(Spinner("editorGridGraduation")->GetCurrentValue(), 4.f);
}

TEST_F(GridPage, UnavailableScalesServiceKeepsTheRange) {
  ScriptRanges();
  Open();
  ASSERT_TRUE(SelectRange(4));
  // With the scales service unavailable, the driver still accepts the range switch below, but the
  // page stays on range 4 and logs a check naming spScaleServices.
  ZEPScalesSetup::SetAvailable(false);
  ASSERT_TRUE(SelectRange(2));
  EXPECT_DOUBLE_EQ(Spinner("editorGridSpacing")->GetValue(), 0.4); // still range 4
  ASSERT_TRUE(ZEPDlgDriver::Enter(Spinner("editorGridSpacing"), 1.0));
  // Entry 3, which is range 4, receives 1000 mm.
  EXPECT_EQ(_script.Calls("SetSysPrimSpaceH").at(0).values, (std::vector<double>{100, 200, 300, 1000, 500}));
  EXPECT_TRUE(ZEPCheckLog::Contains("spScaleServices"));
  ZEPCheckLog::Clear();
}
