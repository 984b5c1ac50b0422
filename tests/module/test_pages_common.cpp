// What every page shares: foreign senders are ignored, each setting's lock governs exactly its
// own controls whatever the page's rules, info hooks are asked as often as the rules say,
// sections may lack their options frame, sub-dialogs may be destroyed by the host, radio groups
// show the stored value and write on change only.
#include "RecordingPages.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>

namespace {
struct PageCase {
  const char* name;
  std::function<ZEPDlgFrame*(HookScript&, ZEPDialog*)> open;
  std::vector<std::string> attributes; // from the page's table
  // User actions that write nothing with the module's hooks: push buttons, a radio already
  // on, the grid's scale range.
  int silent;
  // Hooks written beyond one per operated control: choosing a standard on the main page writes
  // its name and its flag.
  int extraWrites = 0;
  // Check texts the page reports when it is operated so (a second press while a dialog of the
  // newer framework is open).
  std::vector<std::string> reported = {};
};
void PrintTo(const PageCase& iCase, std::ostream* oStream) { *oStream << iCase.name; }

// Every optional control and row exists, every dependant is enabled.
HookScript EveryControl(const std::vector<std::string>& iAttributes) {
  HookScript script;
  script.allInfoSet = true;
  for (const std::string& a : iAttributes) script.values[a] = {1, 1, 1, 1, 1};
  return script;
}

std::vector<PageCase> Pages() {
  return {{"Grid", &OpenPage<RecordingGridPage>, kGridAttributes, 1},
          {"General", &OpenPage<RecordingGalPage>, kGalAttributes, 0},
          {"PrimaryView", &OpenPage<RecordingPrimaryViewPage>, kPrimaryViewAttributes, 0},
          {"Geometry", &OpenPage<RecordingGeoPage>, kGeoAttributes, 4},
          {"Dimension", &OpenPage<RecordingDimPage>, kDimAttributes, 1},
          {"Manipulators", &OpenPage<RecordingManipPage>, kManipAttributes, 0, 0},
          {"Administration", &OpenPage<RecordingAdminPage>, kAdminAttributes, 2, 0},
          {"Main", &OpenPage<RecordingMainPage>, kMainAttributes, 0, 1},
          {"Annotation",
           [](HookScript& s, ZEPDialog* p) {
             s.info.emplace("CalloutSizeOverrun", 1); // the larger of its two layouts
             return OpenPage<RecordingAnnotPage>(s, p);
           },
           kAnnotAttributes, 3, 0, {"!_pFraDialog"}},
          {"Display", &OpenPage<RecordingDisplayPage>, kDisplayAttributes, 3}};
}

void Collect(ZEPDialog* iWidget, std::vector<ZEPDialog*>& oAll) {
  oAll.push_back(iWidget);
  for (ZEPDialog* c : iWidget->GetChildren())
    Collect(c, oAll);
}

// Every widget of the page and of the sub-dialogs its push buttons open, as the user can.
std::vector<ZEPDialog*> CollectWithDialogs(ZEPDialog* iPage) {
  std::vector<ZEPDialog*> all;
  Collect(iPage, all);
  for (ZEPDialog* w : all)
    if (ZEPSysDynamicCast<ZEPDlgPushButton>(w)) ZEPDlgDriver::Click(w);
  all.clear();
  Collect(iPage, all);
  return all;
}

// Tries every user action on a widget; true when one was accepted.
bool Operate(ZEPDialog* w) {
  return ZEPDlgDriver::Click(w) || ZEPDlgDriver::Enter(w, 1.0) || ZEPDlgDriver::Select(w, 1) ||
         ZEPDlgDriver::EnterText(w, "x") || ZEPDlgDriver::SelectColor(w, 1, 2, 3);
}

// The host has the drafting options open: pages read the paper length unit there.
template <class Case> class WithOptionsOpen : public ZEPHostTest, public ::testing::WithParamInterface<Case> {
protected:
  void SetUp() override {
    ZEPHostTest::SetUp();
    ZEPSysSettingRepository::Open("DraftingOptions");
  }
};
using EveryPage = WithOptionsOpen<PageCase>;
} // namespace

TEST_P(EveryPage, NotificationFromAWidgetThatIsNoControlChangesNothing) {
  HookScript script = EveryControl(GetParam().attributes);
  ZEPDlgFrame* page = GetParam().open(script, &_root);
  const std::vector<ZEPDialog*> all = CollectWithDialogs(page);
  const std::string before = ZEPDlgDriver::Dump(page);
  auto* stranger = new ZEPDlgPushButton(&_root, "pushStranger");
  int delivered = 0;
  for (ZEPDialog* w : all) {
    // A combo's list opening and closing rebuilds its lines whoever says so, and writes
    // nothing: the close-up comes last, so that the screen ends as it was.
    std::vector<ZEPNotification*> notifs = w->GetNotifications();
    std::stable_partition(notifs.begin(), notifs.end(), [](ZEPNotification* n) {
      return !ZEPSysDynamicCast<ZEPDlgComboCloseUpNotification>(n);
    });
    for (ZEPNotification* n : notifs) {
      w->DeliverAs(n, stranger);
      w->DeliverAs(n, nullptr);
      w->DeliverAs(n, page);
      ++delivered;
    }
  }
  EXPECT_GT(delivered, 0);
  EXPECT_TRUE(script.calls.empty());
  EXPECT_EQ(ZEPDlgDriver::Dump(page), before);
}

TEST_P(EveryPage, ModuleHooksAcceptEveryChangeWithoutFailing) {
  HookScript script;
  ZEPDlgFrame* page = GetParam().open(script, &_root);
  const std::vector<ZEPDialog*> all = CollectWithDialogs(page);
  int operated = 0;
  for (ZEPDialog* w : all) {
    const size_t before = script.calls.size();
    if (!Operate(w)) continue;
    ++operated;
    // A check writes the state it shows now, to the one setting it stands for.
    if (auto* check = ZEPSysDynamicCast<ZEPDlgCheckButton>(w); check && script.calls.size() == before + 1) {
      EXPECT_EQ(script.calls.back().values.at(0), check->GetState() == ZEPDlgChecked ? 1 : 0)
          << w->GetOwnName() << " " << script.calls.back().hook;
    }
  }
  EXPECT_GE(operated, 1);
  EXPECT_EQ(script.calls.size(),
            static_cast<size_t>(operated - GetParam().silent + GetParam().extraWrites))
      << "every operated control writes once, but for push buttons, a radio already on and the "
         "range combo";
  for (const ZEPCheckEntry& e : ZEPCheckLog::Entries())
    EXPECT_NE(std::find(GetParam().reported.begin(), GetParam().reported.end(), e.expression),
              GetParam().reported.end())
        << e.expression;
}

// Every info hook is called once per build of the controls it governs: a host's hook may count
// or change state, and the page's own rules say how often it is asked.
TEST_P(EveryPage, EachInfoHookIsAskedOnce) {
  HookScript script = EveryControl(GetParam().attributes);
  ZEPDlgFrame* page = GetParam().open(script, &_root);
  CollectWithDialogs(page); // each sub-dialog opened once
  // Asked again where the page's rules say so: the grid's snap before and for its check (the
  // geometry page embeds the grid page), the 3D associativity mode for the page's button and in
  // its dialog.
  const std::map<std::string, std::map<std::string, int>> askedTwice = {
      {"Grid", {{"SnapToPoint", 2}}}, {"Geometry", {{"SnapToPoint", 2}}}, {"Dimension", {{"DimAssoc3DMod", 2}}}};
  const auto twice = askedTwice.find(GetParam().name);
  EXPECT_FALSE(script.infoCalls.empty());
  for (const auto& [attribute, calls] : script.infoCalls)
    EXPECT_EQ(calls, twice != askedTwice.end() && twice->second.count(attribute) ? 2 : 1) << attribute;
}

// A host may give a titled section no options frame: the page leaves that section empty and
// makes no control without a parent (it would be leaked, never shown, and still subscribed).
TEST_P(EveryPage, SectionsWithoutOptionsFrameStayEmpty) {
  const int before = ZEPCommand::LiveCount();
  ZEPDlgSetup::SetOptionsFramesMissing(true);
  HookScript script = EveryControl(GetParam().attributes);
  auto* window = new ZEPDlgWindow(nullptr, "window", 0);
  ZEPDlgFrame* page = GetParam().open(script, window);
  for (ZEPDialog* w : CollectWithDialogs(page))
    EXPECT_EQ(ZEPSysDynamicCast<ZEPDlgLock>(w), nullptr) << w->GetOwnName() << " is in no section";
  delete window;
  ZEPDlgDriver::Idle();
  EXPECT_EQ(ZEPCommand::LiveCount(), before) << "widgets outlived their page";
  EXPECT_TRUE(script.calls.empty());
}

// A host may destroy a sub-dialog without a close notification: the page then forgets it and
// its controls, keeps working, and its button opens a new dialog whose controls write again.
class PageWithDialogs : public EveryPage {};

TEST_P(PageWithDialogs, ASubDialogTheHostDestroyedIsOpenedAfresh) {
  HookScript script = EveryControl(GetParam().attributes);
  ZEPDlgFrame* page = GetParam().open(script, &_root);
  auto dialogs = [page] {
    std::vector<ZEPDialog*> found;
    for (ZEPDialog* w : page->GetChildren())
      if (ZEPSysDynamicCast<ZEPDlgDialog>(w)) found.push_back(w);
    return found;
  };
  CollectWithDialogs(page); // every button pressed
  const std::vector<ZEPDialog*> first = dialogs();
  ASSERT_FALSE(first.empty());
  for (ZEPDialog* d : first) delete d; // the host's doing: no close notification
  std::vector<ZEPDialog*> left;
  Collect(page, left);
  for (ZEPDialog* w : left) Operate(w) && Operate(w); // the page writes through what it still has; checks back as they were
  script.calls.clear();
  CollectWithDialogs(page);
  EXPECT_EQ(dialogs().size(), first.size()) << "each button opened its dialog again";
  int written = 0;
  for (ZEPDialog* d : dialogs()) {
    std::vector<ZEPDialog*> inside;
    Collect(d, inside);
    for (ZEPDialog* w : inside) {
      const size_t before = script.calls.size();
      if (Operate(w) && script.calls.size() > before) ++written;
    }
  }
  EXPECT_GT(written, 0);
}

// Each dialog opens once: a second press shows the open one again. Closed either way it stays
// until idle time but writes no more (a second close changes nothing), and opened afresh it
// shows what its controls last wrote, not what the closed one showed. The page may go before
// idle time with a closed dialog still waiting for destruction.
TEST_P(PageWithDialogs, EachDialogOpensOnceAndClosedWritesNoMore) {
  HookScript script = EveryControl(GetParam().attributes);
  script.storeWrites = true;
  auto* window = new ZEPDlgWindow(&_root, "window", 0);
  ZEPDlgFrame* page = GetParam().open(script, window);
  const size_t children = page->GetChildren().size();
  std::vector<ZEPDialog*> buttons, inside;
  Collect(page, buttons);
  auto press = [&](ZEPDialog* iButton) -> ZEPDlgDialog* {
    if (!ZEPSysDynamicCast<ZEPDlgPushButton>(iButton) || !ZEPDlgDriver::Click(iButton) ||
        page->GetChildren().size() != children + 1)
      return nullptr;
    return ZEPSysDynamicCast<ZEPDlgDialog>(page->GetChildren().back());
  };
  ZEPDialog* opener = nullptr;
  for (ZEPDialog* button : buttons)
    for (bool windowClose : {false, true}) {
      ZEPDlgDialog* dialog = press(button);
      if (!dialog) break;
      opener = button;
      SCOPED_TRACE(button->GetOwnName());
      dialog->SetVisibility(ZEPDlgHide);
      EXPECT_TRUE(ZEPDlgDriver::Click(button));
      EXPECT_EQ(page->GetChildren().size(), children + 1);
      EXPECT_EQ(dialog->GetVisibility(), ZEPDlgShow);
      inside.clear();
      Collect(dialog, inside);
      script.calls.clear();
      for (ZEPDialog* w : inside) Operate(w);
      EXPECT_FALSE(script.calls.empty());
      // What each control shows (a custom colour's line stays in a list until it is built again).
      auto shown = [](ZEPDialog* iDialog) {
        std::string dump = ZEPDlgDriver::Dump(iDialog);
        for (size_t at; (at = dump.find(" lines=[")) != std::string::npos;) dump.erase(at, dump.find(']', at) + 1 - at);
        return dump;
      };
      const std::string written = shown(dialog);
      script.calls.clear();
      ASSERT_TRUE(windowClose ? ZEPDlgDriver::Close(dialog) : ZEPDlgDriver::CloseDialog(dialog));
      int operated = 0;
      for (ZEPDialog* w : inside) operated += Operate(w);
      EXPECT_GT(operated, 0);
      EXPECT_TRUE(ZEPDlgDriver::CloseDialog(dialog));
      EXPECT_TRUE(script.calls.empty()) << script.calls.front().hook;
      ZEPDlgDriver::Idle();
      EXPECT_EQ(page->GetChildren().size(), children);
      dialog = press(button);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(shown(dialog), written);
      ASSERT_TRUE(ZEPDlgDriver::CloseDialog(dialog));
      ZEPDlgDriver::Idle();
    }
  ASSERT_NE(opener, nullptr);
  ASSERT_NE(press(opener), nullptr);
  ASSERT_TRUE(ZEPDlgDriver::CloseDialog(page->GetChildren().back()));
  delete window; // its closed dialog not yet destroyed
  ZEPDlgDriver::Idle();
  EXPECT_TRUE(_root.GetChildren().empty());
}

namespace {
// What the user writes through each padlock's controls: for each padlock of a freshly opened page
// (by its place among the page's padlocks), the attribute its controls write first when operated.
// Found by operating them, not from the page's own reading of the lock records.
std::vector<std::string> AttributeOfEachPadlock(const PageCase& iPage) {
  std::vector<std::string> attributes;
  for (size_t index = 0;; ++index) {
    HookScript script = EveryControl(iPage.attributes);
    auto* window = new ZEPDlgWindow(nullptr, "window", 0);
    std::vector<ZEPDialog*> padlocks;
    for (ZEPDialog* w : CollectWithDialogs(iPage.open(script, window)))
      if (ZEPSysDynamicCast<ZEPDlgLock>(w)) padlocks.push_back(w);
    if (index >= padlocks.size()) {
      delete window;
      ZEPDlgDriver::Idle();
      return attributes;
    }
    script.calls.clear();
    std::vector<ZEPDialog*> governed;
    for (ZEPDialog* sibling : padlocks[index]->GetParentDialog()->GetChildren())
      if (sibling != padlocks[index]) Collect(sibling, governed);
    for (ZEPDialog* w : governed) {
      if (!script.calls.empty()) break;
      Operate(w);
      if (script.calls.empty())
        ZEPDlgDriver::Select(w, 0) || ZEPDlgDriver::Enter(w, 0.5) || ZEPDlgDriver::EnterText(w, "y") ||
            ZEPDlgDriver::SelectColor(w, 4, 5, 6);
    }
    attributes.push_back(script.calls.empty() ? "" : HookScript::Attribute(script.calls.front().hook));
    delete window;
    ZEPDlgDriver::Idle();
  }
}
} // namespace

// Each setting locked alone: exactly the padlocks of the controls that write it close, their
// controls are disabled and refuse the user, and every other padlock stays open.
TEST_P(EveryPage, EachSettingLockedAloneLocksExactlyItsOwnControls) {
  const std::vector<std::string> owner = AttributeOfEachPadlock(GetParam());
  ASSERT_GT(owner.size(), 3u);
  std::vector<bool> enabled; // each widget with nothing locked
  {
    HookScript script = EveryControl(GetParam().attributes);
    auto* window = new ZEPDlgWindow(nullptr, "window", 0);
    for (ZEPDialog* w : CollectWithDialogs(GetParam().open(script, window))) enabled.push_back(w->IsEffectivelyEnabled());
    delete window;
    ZEPDlgDriver::Idle();
  }
  int lockedSomewhere = 0;
  for (const std::string& attribute : GetParam().attributes) {
    SCOPED_TRACE(attribute + " locked");
    HookScript script = EveryControl(GetParam().attributes);
    script.locked = {attribute};
    auto* window = new ZEPDlgWindow(nullptr, "window", 0);
    const std::vector<ZEPDialog*> all = CollectWithDialogs(GetParam().open(script, window));
    std::vector<ZEPDialog*> lockedControls;
    size_t index = 0;
    for (ZEPDialog* w : all) {
      auto* lock = ZEPSysDynamicCast<ZEPDlgLock>(w);
      if (!lock) continue;
      ASSERT_LT(index, owner.size());
      const std::string& writes = owner[index++];
      if (!writes.empty()) {
        EXPECT_EQ(lock->IsLocked(), writes == attribute) << lock->GetOwnName() << " writes " << writes;
      }
      if (!lock->IsLocked()) continue;
      ++lockedSomewhere;
      for (ZEPDialog* sibling : lock->GetParentDialog()->GetChildren())
        if (sibling != lock) Collect(sibling, lockedControls);
    }
    EXPECT_EQ(index, owner.size());
    // The lock disables nothing else, in the page or its dialogs: the rest is as with no lock.
    ASSERT_EQ(all.size(), enabled.size());
    for (size_t i = 0; i < all.size(); ++i)
      EXPECT_TRUE(std::count(lockedControls.begin(), lockedControls.end(), all[i]) ||
                  all[i]->IsEffectivelyEnabled() == enabled[i])
          << all[i]->GetOwnName();
    // Whatever the user does with the other controls (each page rule enabling its dependants
    // runs), the locked ones stay disabled and refuse the user: their lock-aware control holds.
    for (ZEPDialog* w : all)
      if (std::find(lockedControls.begin(), lockedControls.end(), w) == lockedControls.end()) Operate(w) && Operate(w);
    // A setting with a lock record of its own is never written (the main page's standard flag has
    // none: it goes with the standard's name, whose padlock governs both).
    const std::string setter = "SetSys" + attribute;
    const bool ownRecord = script.infoCalls.count(attribute) != 0;
    for (const HookCall& call : script.calls) EXPECT_TRUE(!ownRecord || call.hook != setter) << call.hook;
    for (ZEPDialog* control : lockedControls) {
      EXPECT_FALSE(control->IsEffectivelyEnabled()) << control->GetOwnName();
      EXPECT_FALSE(Operate(control)) << control->GetOwnName();
    }
    delete window;
    ZEPDlgDriver::Idle();
  }
  EXPECT_GT(lockedSomewhere, 3);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageWithDialogs, ::testing::ValuesIn([] {
                           std::vector<PageCase> pages = Pages();
                           pages.erase(std::remove_if(pages.begin(), pages.end(),
                                                      [](const PageCase& p) {
                                                        const std::string n = p.name;
                                                        return n != "Geometry" && n != "Dimension" &&
                                                               n != "Display" && n != "Administration";
                                                      }),
                                       pages.end());
                           return pages;
                         }()),
                         [](const ::testing::TestParamInfo<PageCase>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Pages, EveryPage, ::testing::ValuesIn(Pages()),
                         [](const ::testing::TestParamInfo<PageCase>& i) {
                           return std::string(i.param.name);
                         });

namespace {
// A radio group of a page: what it shows for each stored value, and what each radio writes.
struct RadioGroup {
  const char* page;
  std::map<std::string, std::vector<double>> values; // what keeps the group enabled
  const char* button;                                // opens the group's dialog; null on the page
  const char* attribute;
  std::vector<std::pair<const char*, double>> radios; // each radio and the value it writes
  std::vector<std::pair<double, const char*>> shown;  // stored value, the radio on ("" none)
};
void PrintTo(const RadioGroup& iGroup, std::ostream* oStream) { *oStream << iGroup.attribute; }

std::vector<RadioGroup> RadioGroups() {
  return {{"Dimension", {}, nullptr, "DimCreateCircle",
           {{"_radioDimCircleCenter", 0}, {"_radioDimCircleEdge", 1}},
           {{0, "_radioDimCircleCenter"}, {1, "_radioDimCircleEdge"}, {-1, "_radioDimCircleCenter"},
            {2, "_radioDimCircleCenter"}}},
          {"Dimension", {}, "pushAssoc3D", "DimAssoc3DMod",
           {{"_radioDimForce2DAlways", 2}, {"_radioDimForce2DWhenPb", 1}, {"_radioDimForce2DNever", 0}},
           {{2, "_radioDimForce2DAlways"}, {1, "_radioDimForce2DWhenPb"}, {0, "_radioDimForce2DNever"},
            {5, "_radioDimForce2DNever"}}},
          {"Geometry", {{"AllowGeomManip", {1}}}, "dragOptionPushButton", "DragSolveMode",
           {{"radioDragModeStd", 0}, {"radioDragModeMin", 1}, {"radioDragModeRel", 2}},
           {{0, "radioDragModeStd"}, {1, "radioDragModeMin"}, {2, "radioDragModeRel"}, {7, "radioDragModeStd"}}},
          {"Display", {{"BackgroundInViewFrame", {1}}}, nullptr, "BackgroundInViewFrameMode",
           {{"radBackgroundInViewFrameAuto", 1}, {"radBackgroundInViewFrameDemand", 2}},
           {{0, "radBackgroundInViewFrameAuto"}, {1, "radBackgroundInViewFrameAuto"},
            {2, "radBackgroundInViewFrameDemand"}, {7, "radBackgroundInViewFrameAuto"}}},
          {"Display", {}, nullptr, "CappingBackground",
           {{"radCappingColorFix", 0}, {"radCappingColorFromFace", 1}},
           {{0, "radCappingColorFix"}, {1, "radCappingColorFromFace"}, {2, "radCappingColorFix"},
            {7, "radCappingColorFix"}}},
          {"Display", {}, nullptr, "CappingPattern",
           {{"radCappingPatternNone", 0}, {"radCappingPatternMaterial", 1}},
           {{0, "radCappingPatternNone"}, {1, "radCappingPatternMaterial"}, {2, "radCappingPatternNone"},
            {7, "radCappingPatternNone"}}},
          {"Annotation", {}, nullptr, "AreaFillOptimizationMode",
           {{"radOptimGenAndGeo", 0}, {"radOptimImport", 1}},
           {{0, "radOptimGenAndGeo"}, {1, "radOptimImport"}, {2, ""}}},
          {"Administration", {{"ViewNamesUnicity", {1}}}, nullptr, "ViewNameUnicityScope",
           {{"radViewNameUnicityInSheet", 0}, {"radViewNameUnicityInLayout", 1}},
           {{0, "radViewNameUnicityInSheet"}, {1, "radViewNameUnicityInLayout"}, {5, "radViewNameUnicityInLayout"}}},
          {"Administration", {}, nullptr, "SelectionOnCurrentAssembly",
           {{"radElemUnderCurAssemblyRoot", 0}, {"radElemUnderCurFavContextRoot", 1}, {"radAnyRelevantElement", 2}},
           {{0, "radElemUnderCurAssemblyRoot"}, {2, "radAnyRelevantElement"}, {7, ""}}},
          {"Administration", {}, nullptr, "EnggConLocation",
           {{"radSelectedAssGeom", 0}, {"radSelectedAssGeomWithAnnotation", 1}},
           {{0, "radSelectedAssGeom"}, {1, "radSelectedAssGeomWithAnnotation"}}}};
}

using EveryRadioGroup = WithOptionsOpen<RadioGroup>;
} // namespace

// For each stored value: the radio it shows alone is on; clicking it writes nothing, each other
// radio writes its value once however often it is clicked, and coming back writes the shown one.
TEST_P(EveryRadioGroup, ShowsTheStoredValueAndWritesOnChangeOnly) {
  const RadioGroup& group = GetParam();
  const std::vector<PageCase> pages = Pages();
  const auto page = std::find_if(pages.begin(), pages.end(),
                                 [&](const PageCase& p) { return std::string(p.name) == group.page; });
  ASSERT_NE(page, pages.end());
  for (const auto& [stored, shown] : group.shown) {
    SCOPED_TRACE("stored " + std::to_string(stored));
    HookScript script;
    script.allInfoSet = true; // every optional control exists
    script.values = group.values;
    script.values[group.attribute] = {stored};
    auto* window = new ZEPDlgWindow(&_root, "window", 0);
    ZEPDlgFrame* frame = page->open(script, window);
    if (group.button) {
      ASSERT_TRUE(ZEPDlgDriver::Click(ZEPDlgDriver::FindControl(frame, group.button)));
    }
    auto radio = [&](const char* iName) {
      auto* found = ZEPSysDynamicCast<ZEPDlgRadioButton>(ZEPDlgDriver::FindControl(frame, iName));
      EXPECT_NE(found, nullptr) << iName;
      return found;
    };
    std::vector<double> expected;
    double back = 0;
    for (const auto& [name, value] : group.radios) {
      ZEPDlgRadioButton* r = radio(name);
      ASSERT_NE(r, nullptr);
      const bool on = std::string(name) == shown;
      EXPECT_EQ(r->GetState() == ZEPDlgChecked, on) << name;
      if (on) back = value;
      else expected.push_back(value);
    }
    EXPECT_TRUE(script.calls.empty());
    if (*shown) {
      ASSERT_TRUE(ZEPDlgDriver::Click(radio(shown)));
    }
    for (const auto& [name, value] : group.radios) {
      if (std::string(name) == shown) continue;
      for (int twice = 0; twice < 2; ++twice) {
        ASSERT_TRUE(ZEPDlgDriver::Click(radio(name))) << name;
      }
    }
    if (*shown) {
      ASSERT_TRUE(ZEPDlgDriver::Click(radio(shown)));
      expected.push_back(back);
    }
    std::vector<double> written;
    for (const HookCall& call : script.calls) {
      EXPECT_EQ(call.hook, std::string("SetSys") + group.attribute);
      written.push_back(call.values.at(0));
    }
    EXPECT_EQ(written, expected);
    delete window;
    ZEPDlgDriver::Idle();
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, EveryRadioGroup, ::testing::ValuesIn(RadioGroups()),
                         [](const ::testing::TestParamInfo<RadioGroup>& i) {
                           return std::string(i.param.attribute);
                         });

namespace {
// A spinner of a page: the value it shows of a stored one, in metres or radians and the unit it
// shows them in, and what it writes at the hook (millimetres, degrees) of each value entered.
struct SpinnerCase {
  const char* page;
  const char* control;
  const char* attribute;
  double stored, shown;
  int unit;
  std::vector<std::pair<double, double>> entered; // entered, written
  std::map<std::string, std::vector<double>> also = {}; // what keeps the spinner enabled
  bool inches = false;                                  // the paper unit
  double tolerance = 0;                                 // 0: the very double
  double max = 0, step = 0;                             // 0: not looked at
};
void PrintTo(const SpinnerCase& iCase, std::ostream* oStream) { *oStream << iCase.control; }
const double kPi = std::acos(-1.0);

using EverySpinner = WithOptionsOpen<SpinnerCase>;
} // namespace

TEST_P(EverySpinner, ShowsMetresOrRadiansAndWritesMillimetresOrDegrees) {
  const SpinnerCase& c = GetParam();
  const std::vector<PageCase> pages = Pages();
  const auto page = std::find_if(pages.begin(), pages.end(), [&](const PageCase& p) { return p.name == std::string(c.page); });
  ASSERT_NE(page, pages.end());
  const int inch = 5;
  ASSERT_TRUE(!c.inches || ZEPSysSettingRepository::GetRepository("DraftingOptions")->WriteAttr("DrwPaperLengthUnit", &inch, 1));
  HookScript script;
  script.allInfoSet = true;
  script.values = c.also;
  script.values[c.attribute] = {c.stored};
  auto* window = new ZEPDlgWindow(&_root, "window", 0);
  auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(ZEPDlgDriver::FindControl(page->open(script, window), c.control));
  ASSERT_NE(spinner, nullptr);
  auto expectNear = [&](double iActual, double iExpected, const char* iWhat) {
    EXPECT_NEAR(iActual, iExpected, c.tolerance ? c.tolerance : 4 * std::abs(iExpected) * DBL_EPSILON) << iWhat;
  };
  expectNear(spinner->GetValue(), c.shown, "shown");
  EXPECT_EQ(spinner->GetUnit(), c.unit);
  double mn = 0, mx = 0, step = 0;
  spinner->GetMinMaxStep(mn, mx, step);
  EXPECT_TRUE(!c.max || mx == c.max) << mx; // paper limits ignore the scale range
  EXPECT_TRUE(!c.step || std::abs(step - c.step) < 1e-15) << step;
  for (const auto& [entered, written] : c.entered) ASSERT_TRUE(ZEPDlgDriver::Enter(spinner, entered)) << entered;
  ASSERT_EQ(script.calls.size(), c.entered.size());
  for (size_t i = 0; i < c.entered.size(); ++i) {
    EXPECT_EQ(script.calls[i].hook, std::string("SetSys") + c.attribute);
    expectNear(script.calls[i].values.at(0), c.entered[i].second, "written");
  }
  delete window;
  ZEPDlgDriver::Idle();
}

// Millimetres (45) or inches (48) on paper, degrees (12).
INSTANTIATE_TEST_SUITE_P(
    Spinners, EverySpinner,
    ::testing::ValuesIn(std::vector<SpinnerCase>{
        {"General", "spinnerViewAxisSize", "2DAxisLength", 25, 0.025, 45, {{0.04, 40}}},
        // A tenth of the step in inches.
        {"PrimaryView", "spnDefaultOffsetBetViews", "DefaultOffsetBetViews", 20, 0.02, 48, {{0.035, 35}}, {}, true, 0, 10, 0.001},
        // Clamped at the lower limit.
        {"Geometry", "editorCstRefSize", "RefSizeCst", 2.5, 0.0025, 48, {{0.004, 4}, {-1, 0}}, {{"DisplayCst", {1}}}, true},
        {"Dimension", "editorDimLinePosValue", "DimConstantOffsetValue", 12.5, 0.0125, 45, {{0.02, 20}}, {{"DimFollowMouse", {0}}}},
        {"Dimension", "_editorLineUpBaseOffsetLength", "DimOffsetRefMM", 3, 0.003, 45, {{0.005, 5}}},
        {"Dimension", "_editorLineUpOffsetLength", "DimOffsetBetMM", -7, -0.007, 45, {{0.25, 250}}},
        {"Dimension", "_editorLineUpBaseOffsetAngle", "DimOffsetRefDeg", 90, 1.5707963267949054, 12, {{kPi / 4, 44.99999999999975}}},
        {"Dimension", "_editorLineUpOffsetAngle", "DimOffsetBetDeg", -45, -kPi / 4, 12, {{-kPi / 2, -90}}, {}, false, 1e-9},
        {"Manipulators", "editorManipRefSize", "ManipRefSize", 5, 0.005, 45, {{0.012, 12}}},
        // Angles may be negative, the paper grid spacing 0.
        {"Manipulators", "spinnerRotSnapAngle", "RotationSnapAngle", 15, 0.2617993877991509, 12,
         {{std::atan(1.0), 44.99999999999975}, {-1.0, -57.295779513082003}}},
        {"Manipulators", "spnPaperGridSpacing", "PaperGridSpacing", 0, 0, 45, {{0, 0}}},
    }),
    [](const ::testing::TestParamInfo<SpinnerCase>& i) { return std::string(i.param.control); });
