/*
 * Defines each options page the application can open. Each page is a subclass of a frame that
 * binds the frame's setting hooks to a table through a binding member, with overrides that turn on
 * optional frames or sections. The .def file of each frame is expanded twice: once into the hooks
 * of the page class, and once into a constexpr table of stored attributes. AppPages lists the
 * pages in a fixed order, each with its name, title, table, opener, stored table, push button
 * names and embedded tables. The remaining functions answer which page shows a setting, which
 * repositories exist and whether parallel lists disagree, and ApplyDefaults writes the table's
 * defaults into the repositories.
 */
#include "ZEPAppPages.h"

#include "ZEP2DBaseOptDimFrm.h"
#include "ZEP2DBaseOptAdminFrm.h"
#include "ZEP2DBaseOptAnnotFrm.h"
#include "ZEP2DBaseOptDisplayFrm.h"
#include "ZEP2DBaseOptGalFrm.h"
#include "ZEP2DBaseOptGeoFrm.h"
#include "ZEP2DBaseOptGridFrm.h"
#include "ZEP2DBaseOptMainFrm.h"
#include "ZEP2DBaseOptManipFrm.h"
#include "ZEP2DBasePrimaryViewFrm.h"

#include <algorithm>
#include <set>
#include <variant>

namespace zepapp {
namespace {
// Each page: a subclass whose hooks are bound through its table.
class GridPage : public ZEP2DBaseOptGridFrm {
public:
  // The frame is given the name "GridPage".
  explicit GridPage(ZEPDialog* iParent) : ZEP2DBaseOptGridFrm(iParent, "GridPage") {}

protected:
// Each ZEP_SETTING row of the .def file becomes that setting's hook overrides. The macro is
// undefined right after, so that the same file can expand differently for the next page and for
// the stored tables further down.
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptGridFrm.def"
#undef ZEP_SETTING

private:
  // The binding's table name, Grid, is the same as the grid page's table in AppPages.
  ZEPAppBinding _binding{"Grid"};
};

class GeneralPage : public ZEP2DBaseOptGalFrm {
public:
  explicit GeneralPage(ZEPDialog* iParent) : ZEP2DBaseOptGalFrm(iParent, "GeneralPage") {}

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptGalFrm.def"
#undef ZEP_SETTING

private:
  ZEPAppBinding _binding{"General"};
};

class PrimaryViewPage : public ZEP2DBasePrimaryViewFrm {
public:
  // This frame is built without a name, unlike the other pages.
  explicit PrimaryViewPage(ZEPDialog* iParent) : ZEP2DBasePrimaryViewFrm(iParent) {}

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBasePrimaryViewFrm.def"
#undef ZEP_SETTING
  // The icon name is the only thing this page overrides besides its hooks.
  ZEPString GetFrameIconName() override { return "I_PrimaryView"; }

private:
  ZEPAppBinding _binding{"PrimaryView"};
};

// The geometry page shows the application's grid page at its top: the same settings as the
// grid page's, whichever page changes them.
class GeometryPage : public ZEP2DBaseOptGeoFrm {
public:
  explicit GeometryPage(ZEPDialog* iParent) : ZEP2DBaseOptGeoFrm(iParent, "GeometryPage") {}

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptGeoFrm.def"
#undef ZEP_SETTING
  // The grid frame shown inside the geometry page is a GridPage, so its hooks use the Grid table;
  // AppPages lists Grid as embedded by geometry accordingly.
  ZEP2DBaseOptGridFrm* CreateGridFrame() override { return new GridPage(this); }

private:
  ZEPAppBinding _binding{"Geometry"};
};

// The main page: the folder standards are those of the standards container (the application
// points it at its standards folder), the PLM standards those the chooser lists.
class MainPage : public ZEP2DBaseOptMainFrm {
public:
  explicit MainPage(ZEPDialog* iParent) : ZEP2DBaseOptMainFrm(iParent, "MainPage") {}

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptMainFrm.def"
#undef ZEP_SETTING
  ZEPString GetFrameIconName() override { return "I_DraftingStandard"; }
  // The default of the standard name: the administrator's when given, else the application's.
  ZEPUnicodeString GetDefaultStandardName() override {
    // The row is looked up by table and attribute; without that row, the default name is empty.
    const ZEPAppSetting* setting = FindSetting("Main", "StandardName");
    if (!setting) return ZEPUnicodeString();
    const ZEPSysSettingRepository* rep = ZEPSysSettingRepository::GetRepository(setting->repository.c_str());
    // Without a repository, the iterator is never compared or read, because the test below checks
    // rep first.
    auto it = rep ? rep->Defaults().find(setting->stored) : std::map<std::string, ZEPSysSettingRepository::Value>::const_iterator();
    // The repository's default wins only when it is a non-empty text list, and its first text is
    // the name; for example, an administrator's default of {"ISO"} gives "ISO". Otherwise the
    // table's first text is used, or an empty name when the table has none.
    if (rep && it != rep->Defaults().end())
      if (const auto* texts = std::get_if<std::vector<std::string>>(&it->second); texts && !texts->empty())
        return ZEPUnicodeString(texts->front());
    return setting->texts.empty() ? ZEPUnicodeString() : ZEPUnicodeString(setting->texts.front());
  }

  ZEPAppBinding _binding{"Main"};
};

// Adding and removing PLM standards changes the PLM lists: the two buttons carry their padlock.
class MainPageWithPLMButtons : public MainPage {
public:
  using MainPage::MainPage;

protected:
  // Both buttons answer with the lock of the PLM list, so a lock on the list also refuses adding
  // and removing.
  long GetSysStandardPLMAddInfo(ZEPSettingInfo& oInfo) override { return GetSysStandardPLMListInfo(oInfo); }
  long GetSysStandardPLMRemoveInfo(ZEPSettingInfo& oInfo) override { return GetSysStandardPLMListInfo(oInfo); }
};

// Every section of the dimension page is shown, the oriented dimensions' origin symbol too.
class DimensionPage : public ZEP2DBaseOptDimFrm {
public:
  explicit DimensionPage(ZEPDialog* iParent) : ZEP2DBaseOptDimFrm(iParent, "DimensionPage") {}

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptDimFrm.def"
#undef ZEP_SETTING
  // Returning 1 shows the section of the oriented dimensions' origin symbol.
  unsigned char WithFrmDimOrigin() override { return 1; }

private:
  ZEPAppBinding _binding{"Dimension"};
};

// Every manipulator of dimensions and annotations is shown.
class ManipulatorsPage : public ZEP2DBaseOptManipFrm {
public:
  explicit ManipulatorsPage(ZEPDialog* iParent) : ZEP2DBaseOptManipFrm(iParent, "ManipulatorsPage") {}
  // This Build hides the base's Build, which takes an argument; Open<Page> calls it with no
  // argument, and so builds with 1.
  void Build() { ZEP2DBaseOptManipFrm::Build(1); }

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptManipFrm.def"
#undef ZEP_SETTING

private:
  ZEPAppBinding _binding{"Manipulators"};
};

// The administrator's page with every frame; the behaviour dialog keeps its place in the
// user's preferences, in the repository it is read from.
class AdministrationPage : public ZEP2DBaseOptAdminFrm {
public:
  explicit AdministrationPage(ZEPDialog* iParent) : ZEP2DBaseOptAdminFrm(iParent, "AdministrationPage") {}
  void Build() { ZEP2DBaseOptAdminFrm::Build(0); }

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptAdminFrm.def"
#undef ZEP_SETTING
  ZEPString GetFrameIconName() override { return "I_AdminDrawing"; }
  // Each of these three overrides returns 1 to build its frame.
  unsigned char WithFrmGVS() override { return 1; }
  unsigned char WithFrmAssemblyMgmt() override { return 1; }
  unsigned char WithFrmTitleBlock() override { return 1; }
  // The repository is fetched by name on every call.
  ZEPSysPreferenceRepository* GetDlgPreferenceRepository() override {
    return ZEPSysPreferenceRepository::GetPreferenceRepository("DraftingOptions");
  }

private:
  ZEPAppBinding _binding{"Administration"};
};

// The annotation page bound to a table: "Annotation" for its annotation layout, "Callout" for
// its callout layout, which the info status of the callout size overrun selects.
class AnnotationPage : public ZEP2DBaseOptAnnotFrm {
public:
  // iTable is the table the binding uses; iCalloutLayout is only read by the info hook of the
  // subclass.
  AnnotationPage(ZEPDialog* iParent, const char* iTable, bool iCalloutLayout)
      : ZEP2DBaseOptAnnotFrm(iParent, "AnnotationPage"), _calloutLayout(iCalloutLayout),
        _binding(iTable) {}

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptAnnotFrm.def"
#undef ZEP_SETTING
  ZEPString GetLegendTableLayoutContext() override { return "DrwLegendTable"; }

  // This member is protected so that AnnotationLayoutPage can read it.
  bool _calloutLayout;

private:
  ZEPAppBinding _binding;
};

// Answers the callout info hook with its lock record and a status that picks the layout.
class AnnotationLayoutPage : public AnnotationPage {
public:
  AnnotationLayoutPage(ZEPDialog* iParent, const char* iTable, bool iCalloutLayout)
      : AnnotationPage(iParent, iTable, iCalloutLayout) {}

protected:
  long GetSysCalloutSizeOverrunInfo(ZEPSettingInfo& oInfo) override {
    // The base fills oInfo with the lock record. Its return value is dropped and replaced by the
    // status that selects the layout: S_OK for callouts, 1 for the annotation layout.
    AnnotationPage::GetSysCalloutSizeOverrunInfo(oInfo);
    return _calloutLayout ? S_OK : 1; // a success, but not the callout host's exact 0
  }
};

// The annotation and callout pages share one class and one stored table; they differ only in the
// binding's table and the layout flag.
ZEPDlgFrame* OpenAnnotation(ZEPDialog* iParent) {
  auto* page = new AnnotationLayoutPage(iParent, "Annotation", false);
  page->Build();
  page->Initialize();
  return page;
}

ZEPDlgFrame* OpenCallouts(ZEPDialog* iParent) {
  auto* page = new AnnotationLayoutPage(iParent, "Callout", true);
  page->Build();
  page->Initialize();
  return page;
}

// The display page with every optional frame.
class DisplayPage : public ZEP2DBaseOptDisplayFrm {
public:
  explicit DisplayPage(ZEPDialog* iParent) : ZEP2DBaseOptDisplayFrm(iParent, "DisplayPage") {}
  void Build() {
    // The display frame is built from row 0.
    int row = 0;
    ZEP2DBaseOptDisplayFrm::Build(row, 1);
  }

protected:
#define ZEP_SETTING(Name, Kind) ZEP_APP_BIND_SETTING_HOOKS(Name, Kind)
#include "ZEP2DBaseOptDisplayFrm.def"
#undef ZEP_SETTING
  // Each of these overrides returns 1 to build one optional frame.
  unsigned char WithFrmVisualization() override { return 1; }
  unsigned char WithFrmGeometries() override { return 1; }
  unsigned char WithFrmCallouts() override { return 1; }
  unsigned char WithFrmWelding() override { return 1; }
  unsigned char WithFrmPatterns() override { return 1; }
  unsigned char WithFrmCapping() override { return 1; }

private:
  ZEPAppBinding _binding{"Display"};
};

// Builds and then initializes the page, in that order. Page::Build resolves to the page's own
// Build when it declares one, as the manipulators, administration and display pages do.
template <class Page> ZEPDlgFrame* Open(ZEPDialog* iParent) {
  auto* page = new Page(iParent);
  page->Build();
  page->Initialize();
  return page;
}

// The tables of each page, known when compiling.
#define ZEP_APP_FLAG_Flag true
#define ZEP_APP_FLAG_Int false
#define ZEP_APP_FLAG_UInt false
#define ZEP_APP_FLAG_Double false
#define ZEP_APP_FLAG_Text false
#define ZEP_APP_FLAG_TextList false
#define ZEP_APP_FLAG_FlagArray true
#define ZEP_APP_FLAG_IntArray false
#define ZEP_APP_FLAG_DoubleArray false
#define ZEP_APP_FLAG_ColorInt false
#define ZEP_APP_FLAG_ColorUInt false
// Here each .def row becomes a table entry holding its name as text, its stored kind taken from
// the kind's type, and its flag marker. For example, a row (Foo, Double) gives {"Foo",
// StoredOf<ZEP_TYPE_Double>(), false}.
#define ZEP_SETTING(Name, Kind) {#Name, StoredOf<ZEP_TYPE_##Kind>(), ZEP_APP_FLAG_##Kind},
constexpr ZEPAppStoredAttr kGridStored[] = {
#include "ZEP2DBaseOptGridFrm.def"
};
constexpr ZEPAppStoredAttr kGeneralStored[] = {
#include "ZEP2DBaseOptGalFrm.def"
};
constexpr ZEPAppStoredAttr kMainStored[] = {
#include "ZEP2DBaseOptMainFrm.def"
};
constexpr ZEPAppStoredAttr kPrimaryViewStored[] = {
#include "ZEP2DBasePrimaryViewFrm.def"
};
constexpr ZEPAppStoredAttr kDimensionStored[] = {
#include "ZEP2DBaseOptDimFrm.def"
};
constexpr ZEPAppStoredAttr kGeometryStored[] = {
#include "ZEP2DBaseOptGeoFrm.def"
};
constexpr ZEPAppStoredAttr kManipulatorsStored[] = {
#include "ZEP2DBaseOptManipFrm.def"
};
constexpr ZEPAppStoredAttr kAdministrationStored[] = {
#include "ZEP2DBaseOptAdminFrm.def"
};
constexpr ZEPAppStoredAttr kAnnotationStored[] = {
#include "ZEP2DBaseOptAnnotFrm.def"
};
constexpr ZEPAppStoredAttr kDisplayStored[] = {
#include "ZEP2DBaseOptDisplayFrm.def"
};
#undef ZEP_SETTING

// Pairs a table with its row count, deduced from the array's size.
template <std::size_t N> constexpr ZEPAppStoredTable TableOf(const ZEPAppStoredAttr (&iRows)[N]) { return {iRows, N}; }

// Settings whose control a page builds only when an environment variable is set.
const struct {
  const char* page;
  const char* attribute;
  const char* variable;
} kEnvironmentGated[] = {{"Administration", "PrevTrueDim", "ZEP_TDE_LA"}};
} // namespace

const std::vector<ZEPAppPage>& AppPages() {
  // Each page moved in, not copied (an initializer list would copy it).
  static const std::vector<ZEPAppPage> pages = [] {
    std::vector<ZEPAppPage> all;
    all.reserve(11);
    auto add = [&all](ZEPAppPage&& iPage) { all.push_back(std::move(iPage)); };
    // clang-format off
    add({"main", "Standard and scale", "Main", &Open<MainPageWithPLMButtons>, TableOf(kMainStored), {}, {}});
    add({"general", "General", "General", &Open<GeneralPage>, TableOf(kGeneralStored), {}, {}});
    add({"dimension", "Dimension", "Dimension", &Open<DimensionPage>, TableOf(kDimensionStored), {"pushAssoc3D"}, {}});
    add({"grid", "Grid", "Grid", &Open<GridPage>, TableOf(kGridStored), {}, {}});
    add({"geometry", "Geometry", "Geometry", &Open<GeometryPage>, TableOf(kGeometryStored),
       {"dragOptionPushButton", "smartPickPushButton", "cstTypesPushButton"}, {"Grid"}});
    add({"primary-view", "Primary view", "PrimaryView", &Open<PrimaryViewPage>, TableOf(kPrimaryViewStored), {}, {}});
    add({"manipulators", "Manipulators", "Manipulators", &Open<ManipulatorsPage>, TableOf(kManipulatorsStored), {}, {}});
    add({"administration", "Administration", "Administration", &Open<AdministrationPage>, TableOf(kAdministrationStored),
       {"pushPropTbBehavior"}, {}});
    add({"annotation", "Annotation", "Annotation", &OpenAnnotation, TableOf(kAnnotationStored), {}, {}});
    // Callouts uses the annotation stored table, with Callout as its table name and its own
    // opener.
    add({"callouts", "Callouts", "Callout", &OpenCallouts, TableOf(kAnnotationStored), {}, {}});
    add({"display", "Display", "Display", &Open<DisplayPage>, TableOf(kDisplayStored),
       {"diagElementsColorsPushButton", "diagGeometriesColorsPushButton"}, {}});
    // clang-format on
    return all;
  }();
  return pages;
}

bool ZEPAppPage::Shows(const ZEPAppSetting& iSetting) const {
  // The environment gate is checked before the table test, so a gated setting is hidden on every
  // page, embedding pages included.
  for (const auto& gated : kEnvironmentGated)
    if (iSetting.page == gated.page && iSetting.attribute == gated.attribute &&
        !ZEPGetEnv(gated.variable))
      return false;
  // A setting is shown on its own table's page and on any page embedding that table, so a Grid
  // setting is shown by both grid and geometry.
  return iSetting.page == table ||
         std::find(embedded.begin(), embedded.end(), iSetting.page) != embedded.end();
}

const ZEPAppPage* FindPage(const std::string& iName) {
  for (const ZEPAppPage& p : AppPages())
    if (p.name == iName) return &p;
  return nullptr;
}

std::vector<std::string> AppRepositories() {
  // The set sorts the names and removes duplicates; the list is computed once.
  static const std::vector<std::string> repositories = [] {
    std::set<std::string> names;
    for (const ZEPAppSetting& s : AppSettings()) names.insert(s.repository);
    return std::vector<std::string>(names.begin(), names.end());
  }();
  return repositories;
}

std::vector<std::string> DisagreeingSettings() {
  // Lists that run in parallel, entry i of one belonging to entry i of the other.
  static const struct {
    const char *page, *first, *second;
  } kParallel[] = {{"Main", "StandardPLMList", "StandardPLMIDList"}};
  std::vector<std::string> found;
  for (const auto& pair : kParallel) {
    const ZEPAppSetting* first = FindSetting(pair.page, pair.first);
    const ZEPAppSetting* second = FindSetting(pair.page, pair.second);
    std::vector<std::string> a, b;
    // Each list is read from its own repository; a missing row or repository leaves that list
    // empty.
    for (auto [row, texts] : {std::make_pair(first, &a), std::make_pair(second, &b)})
      if (const ZEPSysSettingRepository* rep = row ? ZEPSysSettingRepository::GetRepository(row->repository.c_str()) : nullptr)
        rep->ReadAttr(row->stored.c_str(), *texts);
    // Only a difference in length is reported, for example 3 names against 2 keys; a missing row
    // reports nothing.
    if (first && second && a.size() != b.size())
      found.push_back(first->stored + " holds " + std::to_string(a.size()) + " names and " + second->stored + " " +
                      std::to_string(b.size()) + " keys: they go in pairs, so no PLM standard is shown, and adding "
                      "or removing one replaces both lists");
  }
  return found;
}

const ZEPAppPage* TablePage(const ZEPAppSetting& iSetting) {
  // Returns the first page whose table is the setting's; pages that only embed that table are not
  // considered.
  for (const ZEPAppPage& p : AppPages())
    if (p.table == iSetting.page) return &p;
  return nullptr;
}

const ZEPAppStoredAttr* ZEPAppStoredTable::Find(std::string_view iAttribute) const {
  for (std::size_t i = 0; i < count; ++i)
    if (rows[i].attribute == iAttribute) return &rows[i];
  return nullptr;
}

// The search starts at ioHint, wraps around, and leaves ioHint just past the match, so rows looked
// up in table order cost one step each. For example, hint 4 on a 6-row table tries 4, 5, 0, 1, 2,
// 3. An empty table never reaches the modulo.
const ZEPAppStoredAttr* ZEPAppStoredTable::Find(std::string_view iAttribute, std::size_t& ioHint) const {
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t i = (ioHint + k) % count;
    if (rows[i].attribute == iAttribute) {
      ioHint = i + 1;
      return &rows[i];
    }
  }
  return nullptr;
}

// A setting with no table page, or whose attribute is not in the page's stored table, counts as
// Unsupported.
ZEPAppStored StoredKindOf(const ZEPAppSetting& iSetting) {
  const ZEPAppPage* page = TablePage(iSetting);
  const ZEPAppStoredAttr* row = page ? page->stored.Find(iSetting.attribute) : nullptr;
  return row ? row->stored : ZEPAppStored::Unsupported;
}

void ApplyDefaults() {
  // Rows of one page come together, mostly of one repository: each is looked up once a run.
  const std::string* repoName = nullptr;
  ZEPSysSettingRepository* rep = nullptr;
  const ZEPAppPage* page = nullptr;
  std::size_t hint = 0; // the page's stored table lists its rows mostly in the order of the settings
  for (const ZEPAppSetting& s : AppSettings()) {
    // The repository is looked up again only when the repository name changes. A repository that
    // cannot be found is opened, so rep is set before its first use.
    if (!repoName || *repoName != s.repository) {
      repoName = &s.repository;
      rep = ZEPSysSettingRepository::GetRepository(s.repository.c_str(), 0);
      if (!rep) rep = ZEPSysSettingRepository::Open(s.repository);
    }
    if (rep->Defaults().count(s.stored)) continue; // the administrator's default wins
    // A new page resets the hint, because hints index into that page's own table.
    if (!page || page->table != s.page) {
      page = TablePage(s);
      hint = 0;
    }
    const ZEPAppStoredAttr* row = page ? page->stored.Find(s.attribute, hint) : nullptr;
    switch (row ? row->stored : ZEPAppStored::Unsupported) {
    // Defaults are kept as doubles in the table and converted to the stored element type, so {1.0,
    // 2.0} becomes the integers {1, 2}.
    case ZEPAppStored::Int:
      rep->SetDefault(s.stored, std::vector<int>(s.defaults.begin(), s.defaults.end()));
      break;
    case ZEPAppStored::UInt:
      rep->SetDefault(s.stored, std::vector<unsigned int>(s.defaults.begin(), s.defaults.end()));
      break;
    case ZEPAppStored::Double:
      rep->SetDefault(s.stored, s.defaults);
      break;
    case ZEPAppStored::Text:
    case ZEPAppStored::TextList:
      rep->SetDefault(s.stored, s.texts);
      break;
    // Rows with no stored table entry, or an Unsupported kind, get no default from here.
    case ZEPAppStored::Unsupported:
      break;
    }
  }
}

} // namespace zepapp
