// Primary view page: optional rows and the offset on the sheet.
#include "RecordingPages.h"

namespace {
using PrimaryViewPage = PageTest<RecordingPrimaryViewPage>;
} // namespace

// Which rows are built, and where, with the module's hooks and with every info hook answering 0,
// is in the dumps.
TEST_F(PrimaryViewPage, ModuleHooksLeaveOptionalRowsOut) {
  Open();
  ExpectGolden("primary_view_page_module_hooks.dump", ZEPDlgDriver::Dump(_pPage));
  _script.allInfoSet = true;
  _script.values = {{"ResizeViewBoxOn3D", {1}}, {"DefaultOffsetBetViews", {20.0}}};
  Open();
  ExpectGolden("primary_view_page_info_zero.dump", ZEPDlgDriver::Dump(_pPage));
  // A success code other than 0 still hides the offset and its label.
  _script.allInfoSet = false;
  _script.info["DefaultOffsetBetViews"] = 1;
  Open();
  EXPECT_EQ(Find("spnDefaultOffsetBetViews"), nullptr);
  EXPECT_EQ(Find("pLblDefaultOffset"), nullptr);
}
