// Page costs: building and initialising each page and every page together, and one user change
// reaching its hook, with the allocations it makes; for this module's pages and for the
// application's pages bound to the settings store.
#include "ZEP2DBaseOptDimFrm.h"
#include "ZEP2DBaseOptAdminFrm.h"
#include "ZEP2DBaseOptAnnotFrm.h"
#include "ZEP2DBaseOptDisplayFrm.h"
#include "ZEP2DBaseOptGalFrm.h"
#include "ZEP2DBaseOptGeoFrm.h"
#include "ZEP2DBaseOptGridFrm.h"
#include "ZEP2DBaseOptManipFrm.h"
#include "ZEP2DBaseOptMainFrm.h"
#include "ZEP2DBasePrimaryViewFrm.h"
#include "ZEPAllocations.h"
#include "ZEPAppPages.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The allocations of the timed loop, per iteration, as the counter "allocs".
class AllocationCounter {
public:
  explicit AllocationCounter(benchmark::State& iState) : _state(iState), _start(ZEPAllocationCount()) {}
  ~AllocationCounter() {
    _state.counters["allocs"] = benchmark::Counter(static_cast<double>(ZEPAllocationCount() - _start),
                                                   benchmark::Counter::kAvgIterations);
  }

private:
  benchmark::State& _state;
  std::size_t _start;
};

// ---- this module's pages on a host whose hooks answer at once ------------------------------------
// What is measured is the page and the toolkit. The info hooks answer what Status says, so that a
// page may choose its layout.
#define ZEP_SETTING(Name, Kind)                                                                     \
  long SetSys##Name(ZEP_SETPARAMS(Kind)) override {                                                 \
    ZEPHookDefaults::Ignore(ZEP_SETARGS(Kind));                                                     \
    ++_writes;                                                                                      \
    return S_OK;                                                                                    \
  }                                                                                                 \
  long GetSys##Name##Info(ZEPSettingInfo&) override { return Status(#Name); }

// Every setting exists.
struct AllSettings {
  long _writes = 0;
  static long Status(const char*) { return S_OK; }
};

struct GridPage : ZEP2DBaseOptGridFrm, AllSettings {
  explicit GridPage(ZEPDialog* iParent) : ZEP2DBaseOptGridFrm(iParent, "GridPage") {}
#include "ZEP2DBaseOptGridFrm.def"
};
struct GalPage : ZEP2DBaseOptGalFrm, AllSettings {
  explicit GalPage(ZEPDialog* iParent) : ZEP2DBaseOptGalFrm(iParent, "GeneralPage") {}
#include "ZEP2DBaseOptGalFrm.def"
};
struct PrimaryViewPage : ZEP2DBasePrimaryViewFrm, AllSettings {
  explicit PrimaryViewPage(ZEPDialog* iParent) : ZEP2DBasePrimaryViewFrm(iParent) {}
  ZEPString GetFrameIconName() override { return "I_PrimaryView"; }
#include "ZEP2DBasePrimaryViewFrm.def"
};
struct DimPage : ZEP2DBaseOptDimFrm, AllSettings {
  explicit DimPage(ZEPDialog* iParent) : ZEP2DBaseOptDimFrm(iParent, "DimensionPage") {}
#include "ZEP2DBaseOptDimFrm.def"
};
struct GeoPage : ZEP2DBaseOptGeoFrm, AllSettings {
  explicit GeoPage(ZEPDialog* iParent) : ZEP2DBaseOptGeoFrm(iParent, "GeometryPage") {}
  ZEP2DBaseOptGridFrm* CreateGridFrame() override { return new GridPage(this); }
#include "ZEP2DBaseOptGeoFrm.def"
};
struct ManipPage : ZEP2DBaseOptManipFrm, AllSettings {
  explicit ManipPage(ZEPDialog* iParent) : ZEP2DBaseOptManipFrm(iParent, "ManipulatorsPage") {}
  void Build() { ZEP2DBaseOptManipFrm::Build(1); }
#include "ZEP2DBaseOptManipFrm.def"
};
struct AdminPage : ZEP2DBaseOptAdminFrm, AllSettings {
  explicit AdminPage(ZEPDialog* iParent) : ZEP2DBaseOptAdminFrm(iParent, "AdministrationPage") {}
  void Build() { ZEP2DBaseOptAdminFrm::Build(0); }
  ZEPString GetFrameIconName() override { return "I_AdminDrawing"; }
  unsigned char WithFrmGVS() override { return 1; }
  unsigned char WithFrmAssemblyMgmt() override { return 1; }
  unsigned char WithFrmTitleBlock() override { return 1; }
  ZEPSysPreferenceRepository* GetDlgPreferenceRepository() override { return nullptr; }
#include "ZEP2DBaseOptAdminFrm.def"
};
struct MainPage : ZEP2DBaseOptMainFrm, AllSettings {
  explicit MainPage(ZEPDialog* iParent) : ZEP2DBaseOptMainFrm(iParent, "MainPage") {}
  ZEPString GetFrameIconName() override { return "I_MainOptions"; }
  ZEPUnicodeString GetDefaultStandardName() override { return "ISO"; }
#include "ZEP2DBaseOptMainFrm.def"
};
// The annotation layout (the larger one): the callout size overrun answers a status other than 0.
struct AnnotPage : ZEP2DBaseOptAnnotFrm {
  explicit AnnotPage(ZEPDialog* iParent) : ZEP2DBaseOptAnnotFrm(iParent, "AnnotationPage") {}
  long _writes = 0;
  static long Status(const char* iName) { return std::strcmp(iName, "CalloutSizeOverrun") == 0 ? 1 : S_OK; }
  ZEPString GetLegendTableLayoutContext() override { return "DrwLegend"; }
#include "ZEP2DBaseOptAnnotFrm.def"
};
// Every optional control and frame; both dialog buttons enabled.
struct DisplayPage : ZEP2DBaseOptDisplayFrm, AllSettings {
  explicit DisplayPage(ZEPDialog* iParent) : ZEP2DBaseOptDisplayFrm(iParent, "DisplayPage") {}
  void Build() {
    int row = 0;
    ZEP2DBaseOptDisplayFrm::Build(row, 1);
  }
  long GetSysDimAnalysisDisplay(unsigned char& oValue) override { return oValue = 1, S_OK; }
  long GetSysVisuDiagnostic(unsigned char& oValue) override { return oValue = 1, S_OK; }
  unsigned char WithFrmVisualization() override { return 1; }
  unsigned char WithFrmGeometries() override { return 1; }
  unsigned char WithFrmCallouts() override { return 1; }
  unsigned char WithFrmWelding() override { return 1; }
  unsigned char WithFrmPatterns() override { return 1; }
  unsigned char WithFrmCapping() override { return 1; }
#include "ZEP2DBaseOptDisplayFrm.def"
};
#undef ZEP_SETTING

// The drafting options the host keeps open: pages read the paper length unit there.
void OpenDraftingOptions() { ZEPSysSettingRepository::Open("DraftingOptions"); }

template <class Page> Page* Opened(ZEPDialog* iParent) {
  auto* page = new Page(iParent);
  page->Build();
  page->Initialize();
  return page;
}

template <class Page> void BuildAndInitialize(benchmark::State& state) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  AllocationCounter allocations(state);
  for (auto _ : state) {
    auto* page = Opened<Page>(&root);
    benchmark::DoNotOptimize(page);
    delete page;
  }
}

// Every page of this module built and initialised, one after the other, as the options dialog
// opens them.
void AllPagesBuildAndInitialize(benchmark::State& state) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  AllocationCounter allocations(state);
  for (auto _ : state) {
    ZEPDlgFrame* pages[] = {Opened<MainPage>(&root),      Opened<GalPage>(&root),   Opened<DimPage>(&root),
                            Opened<GridPage>(&root),      Opened<GeoPage>(&root),   Opened<PrimaryViewPage>(&root),
                            Opened<ManipPage>(&root),     Opened<AdminPage>(&root), Opened<AnnotPage>(&root),
                            Opened<DisplayPage>(&root)};
    static_assert(sizeof pages / sizeof pages[0] == 10, "every page of the module");
    benchmark::DoNotOptimize(pages);
    for (ZEPDlgFrame* page : pages) delete page;
  }
}

// A user's click on a check box, from the driver to the page's setter hook.
template <class Page> void ClickToHook(benchmark::State& state, const char* iControl) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  Page* page = Opened<Page>(&root);
  ZEPDialog* control = ZEPDlgDriver::FindControl(page, iControl);
  {
    AllocationCounter allocations(state);
    for (auto _ : state) benchmark::DoNotOptimize(ZEPDlgDriver::Click(control));
  }
  if (page->_writes != static_cast<long>(state.iterations())) state.SkipWithError("a click did not reach its hook");
  delete page;
}

void GridClickSnap(benchmark::State& state) { ClickToHook<GridPage>(state, "checkSnap"); }
void GalClickViewFrame(benchmark::State& state) { ClickToHook<GalPage>(state, "checkViewFrame"); }
void PrimaryViewClickResize(benchmark::State& state) { ClickToHook<PrimaryViewPage>(state, "chkResizeViewBoxOn3D"); }
void ManipClickMatrixCell(benchmark::State& state) { ClickToHook<ManipPage>(state, "_checkDimChangeSymbolMod"); }
void AnnotClickTableResize(benchmark::State& state) { ClickToHook<AnnotPage>(state, "chkTableResize"); }
void DisplayClickDesignMode(benchmark::State& state) { ClickToHook<DisplayPage>(state, "checkDesignMode"); }

// A sub-dialog as the user goes through it: press its button, tick a check, close it.
void GeoSubDialogRoundTrip(benchmark::State& state) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  auto* page = Opened<GeoPage>(&root);
  ZEPDialog* button = ZEPDlgDriver::Find(page, "smartPickPushButton");
  for (auto _ : state) {
    ZEPDlgDriver::Click(button);
    ZEPDialog* dialog = ZEPDlgDriver::Find(page, "geoSmartPick");
    ZEPDlgDriver::Click(ZEPDlgDriver::FindControl(dialog, "checkSmartPickHoriVerti"));
    ZEPDlgDriver::CloseDialog(dialog);
    ZEPDlgDriver::Idle();
  }
  if (page->_writes != static_cast<long>(state.iterations())) state.SkipWithError("a click did not reach its hook");
  delete page;
}

// The standard combo as the user goes through it: open the list, pick a standard, close it.
void MainChooseStandard(benchmark::State& state) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  auto* page = Opened<MainPage>(&root);
  ZEPDialog* combo = ZEPDlgDriver::FindControl(page, "cmbStandardName");
  int line = 0;
  for (auto _ : state) {
    ZEPDlgDriver::DropDown(combo);
    ZEPDlgDriver::Select(combo, line);
    ZEPDlgDriver::CloseUp(combo);
    line = 1 - line;
  }
  if (page->_writes == 0) state.SkipWithError("no standard was written");
  delete page;
}

// The display page built and initialised, then both its dialogs opened.
void DisplayWithDialogsOpen(benchmark::State& state) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  for (auto _ : state) {
    auto* page = Opened<DisplayPage>(&root);
    ZEPDlgDriver::Click(ZEPDlgDriver::Find(page, "diagElementsColorsPushButton"));
    ZEPDlgDriver::Click(ZEPDlgDriver::Find(page, "diagGeometriesColorsPushButton"));
    if (!ZEPDlgDriver::Find(page, "cmbIsoConsElts")) state.SkipWithError("a dialog did not open");
    delete page;
  }
}

// A dialog of the newer framework opened and accepted.
void AnnotLegendDialogRoundTrip(benchmark::State& state) {
  OpenDraftingOptions();
  ZEPDlgWindow root(nullptr, "root", 0);
  auto* page = Opened<AnnotPage>(&root);
  ZEPDialog* button = ZEPDlgDriver::Find(page, "pushLegendTableLayout");
  for (auto _ : state) {
    ZEPDlgDriver::Click(button);
    const std::vector<ZEPVidFraWindow*> open = ZEPVidFraWindow::Windows();
    if (open.empty() || !ZEPDlgDriver::Accept(ZEPSysDynamicCast<ZEPVidFraDialog>(open.back())))
      state.SkipWithError("the dialog did not open");
    ZEPDlgDriver::Idle();
  }
  delete page;
}
} // namespace

BENCHMARK_TEMPLATE(BuildAndInitialize, MainPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, GalPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, DimPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, GridPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, GeoPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, PrimaryViewPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, ManipPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, AdminPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, AnnotPage);
BENCHMARK_TEMPLATE(BuildAndInitialize, DisplayPage);
BENCHMARK(AllPagesBuildAndInitialize)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridClickSnap);
BENCHMARK(GalClickViewFrame);
BENCHMARK(PrimaryViewClickResize);
BENCHMARK(ManipClickMatrixCell);
BENCHMARK(AnnotClickTableResize);
BENCHMARK(DisplayClickDesignMode);
BENCHMARK(GeoSubDialogRoundTrip);
BENCHMARK(MainChooseStandard);
BENCHMARK(DisplayWithDialogsOpen);
BENCHMARK(AnnotLegendDialogRoundTrip);

// ---- the application's pages, bound to the settings store ----------------------------------------
// Each page built and initialised by itself, all of them together as the dialog opens them, and a
// click through a page's binding into the store.
namespace {
void OpenAppRepositories() {
  for (const std::string& name : zepapp::AppRepositories()) ZEPSysSettingRepository::Open(name);
  zepapp::ApplyDefaults();
}

void AppPage(benchmark::State& state, std::size_t iPage) {
  OpenAppRepositories();
  const zepapp::ZEPAppPage& page = zepapp::AppPages().at(iPage);
  ZEPDlgWindow root(nullptr, "root", 0);
  AllocationCounter allocations(state);
  for (auto _ : state) delete page.open(&root);
}

void AppPagesAll(benchmark::State& state) {
  OpenAppRepositories();
  ZEPDlgWindow root(nullptr, "root", 0);
  std::vector<ZEPDlgFrame*> pages;
  pages.reserve(zepapp::AppPages().size());
  AllocationCounter allocations(state);
  for (auto _ : state) {
    for (const zepapp::ZEPAppPage& page : zepapp::AppPages()) pages.push_back(page.open(&root));
    for (ZEPDlgFrame* page : pages) delete page;
    pages.clear();
  }
}

// A click on a check box of an application page: the hook writes the store's repository.
void AppClick(benchmark::State& state, const char* iPage, const char* iControl, const char* iStored) {
  OpenAppRepositories();
  const zepapp::ZEPAppPage* page = zepapp::FindPage(iPage);
  ZEPDlgWindow root(nullptr, "root", 0);
  ZEPDlgFrame* frame = page ? page->open(&root) : nullptr;
  ZEPDialog* control = frame ? ZEPDlgDriver::FindControl(frame, iControl) : nullptr;
  const zepapp::ZEPAppSetting* setting = nullptr;
  for (const zepapp::ZEPAppSetting& s : zepapp::AppSettings())
    if (s.page == (page ? page->table : "") && s.stored == iStored) setting = &s;
  ZEPSysSettingRepository* rep =
      setting ? ZEPSysSettingRepository::GetRepository(setting->repository.c_str(), 0) : nullptr;
  if (!control || !rep) {
    state.SkipWithError("no such control or setting");
    delete frame;
    return;
  }
  int before = -1, after = -1;
  rep->ReadAttr(iStored, &before, 1);
  {
    AllocationCounter allocations(state);
    for (auto _ : state) benchmark::DoNotOptimize(ZEPDlgDriver::Click(control));
  }
  rep->ReadAttr(iStored, &after, 1);
  // An odd number of clicks leaves the other value.
  if ((before != after) != (state.iterations() % 2 == 1)) state.SkipWithError("a click did not reach the store");
  delete frame;
}

const int kAppPagesRegistered = [] {
  for (std::size_t i = 0; i < zepapp::AppPages().size(); ++i)
    benchmark::RegisterBenchmark(("AppPage/" + zepapp::AppPages()[i].name).c_str(), AppPage, i)
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("AppPages/All", AppPagesAll)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("AppClick/grid.checkSnap", AppClick, "grid", "checkSnap", "Drw_settings_GridSnapPt");
  benchmark::RegisterBenchmark("AppClick/general.checkViewFrame", AppClick, "general", "checkViewFrame",
                               "DrwViewFrame");
  return 0;
}();
} // namespace
