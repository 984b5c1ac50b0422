// A user's change on a page reaches its setter hook without allocating: this program counts every
// operator new while a driver action runs.
#include "ZEP2DBaseOptDisplayFrm.h"
#include "ZEP2DBaseOptGridFrm.h"
#include "ZEP2DBaseOptManipFrm.h"
#include "ZEPAllocations.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The allocations iAction makes.
template <class F> long AllocationsOf(F iAction) {
  const std::size_t before = ZEPAllocationCount();
  iAction();
  return static_cast<long>(ZEPAllocationCount() - before);
}

// Hooks that count their writes and allocate nothing themselves.
#define ZEP_SETTING(Name, Kind)                                                                     \
  long SetSys##Name(ZEP_SETPARAMS(Kind)) override {                                                 \
    ZEPHookDefaults::Ignore(ZEP_SETARGS(Kind));                                                     \
    ++_writes;                                                                                      \
    _written = #Name;                                                                               \
    return S_OK;                                                                                    \
  }                                                                                                 \
  long GetSys##Name##Info(ZEPSettingInfo&) override { return S_OK; }

struct GridPage : ZEP2DBaseOptGridFrm {
  explicit GridPage(ZEPDialog* iParent) : ZEP2DBaseOptGridFrm(iParent, "GridPage") {}
  long _writes = 0;
  const char* _written = "";
#include "ZEP2DBaseOptGridFrm.def"
};
struct ManipPage : ZEP2DBaseOptManipFrm {
  explicit ManipPage(ZEPDialog* iParent) : ZEP2DBaseOptManipFrm(iParent, "ManipulatorsPage") {}
  void Build() { ZEP2DBaseOptManipFrm::Build(1); }
  long _writes = 0;
  const char* _written = "";
#include "ZEP2DBaseOptManipFrm.def"
};
struct DisplayPage : ZEP2DBaseOptDisplayFrm {
  explicit DisplayPage(ZEPDialog* iParent) : ZEP2DBaseOptDisplayFrm(iParent, "DisplayPage") {}
  void Build() {
    int row = 0;
    ZEP2DBaseOptDisplayFrm::Build(row, 1);
  }
  long _writes = 0;
  const char* _written = "";
  unsigned char WithFrmVisualization() override { return 1; }
  unsigned char WithFrmGeometries() override { return 1; }
  unsigned char WithFrmCallouts() override { return 1; }
  unsigned char WithFrmWelding() override { return 1; }
  unsigned char WithFrmPatterns() override { return 1; }
  unsigned char WithFrmCapping() override { return 1; }
#include "ZEP2DBaseOptDisplayFrm.def"
};
#undef ZEP_SETTING

// Each click of iControls on a built page writes once and allocates nothing, the first click
// (which may create the control's notification) and the following ones alike.
template <class Page> void ExpectClicksWithoutAllocation(std::initializer_list<const char*> iControls) {
  ZEPSysSettingRepository::Open("DraftingOptions");
  ZEPDlgWindow root(nullptr, "root", 0);
  auto* page = new Page(&root);
  page->Build();
  page->Initialize();
  for (const char* name : iControls) {
    ZEPDialog* control = ZEPDlgDriver::FindControl(page, name);
    ASSERT_NE(control, nullptr) << name;
    for (int click = 0; click < 3; ++click) {
      const long writes = page->_writes;
      bool clicked = false;
      EXPECT_EQ(AllocationsOf([&] { clicked = ZEPDlgDriver::Click(control); }), 0) << name << " click " << click;
      EXPECT_TRUE(clicked) << name;
      EXPECT_EQ(page->_writes, writes + 1) << name << " did not reach its hook";
    }
  }
  delete page;
}
} // namespace

TEST(ClickAllocations, AClickReachesItsHookWithoutAllocating) {
  // The counter counts: a string too long to be kept inline allocates.
  EXPECT_EQ(AllocationsOf([] { std::string s(100, 'x'); }), 1);

  ExpectClicksWithoutAllocation<GridPage>({"checkGrid", "checkSnap", "checkAllowDistortions"});
  ExpectClicksWithoutAllocation<ManipPage>({"checkManipZoom", "_checkDimChangeSymbolMod"});
  ExpectClicksWithoutAllocation<DisplayPage>({"checkDesignMode"});
}

// A check's notification writes the setting of the check that sent it: through another check's
// subscription, that other check's setting; from a widget that is no control, none.
TEST(ClickAllocations, ACheckNotificationWritesItsSendersSetting) {
  ZEPSysSettingRepository::Open("DraftingOptions");
  ZEPDlgWindow root(nullptr, "root", 0);
  auto* page = new ManipPage(&root);
  page->Build();
  page->Initialize();
  ZEPDialog* cell = ZEPDlgDriver::FindControl(page, "_checkDimChangeSymbolMod");
  ZEPDialog* zoom = ZEPDlgDriver::FindControl(page, "checkManipZoom");
  ZEPDlgPushButton stranger(&root, "pushStranger");
  ZEPNotification* modify = ZEPSysDynamicCast<ZEPDlgCheckButton>(cell)->GetChkBModifyNotification();
  cell->DeliverAs(modify, &stranger);
  cell->DeliverAs(modify, nullptr);
  EXPECT_EQ(page->_writes, 0);
  cell->DeliverAs(modify, zoom);
  EXPECT_EQ(page->_writes, 1);
  EXPECT_STREQ(page->_written, "ManipZoom");
  ASSERT_TRUE(ZEPDlgDriver::Click(cell));
  EXPECT_STREQ(page->_written, "DimChangeSymbolMod");
  delete page;
}

// The memory of a destroyed widget goes to the next widget of its size, without allocating.
TEST(ClickAllocations, ADestroyedWidgetsMemoryGoesToTheNext) {
  delete new ZEPDlgLabel(nullptr, "first");
  const long expected = ZEPObjectMemory::KeptCount() > 0 ? 0 : 1; // none kept under a sanitizer
  EXPECT_EQ(AllocationsOf([] { delete new ZEPDlgLabel(nullptr, "second"); }), expected);
}
