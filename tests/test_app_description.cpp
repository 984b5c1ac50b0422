// The one description of each setting: every setting described whatever the state of its
// control, enabled and whyNot agreeing, and stored, effective and origin as the files say;
// over every control of every page, in the session, through the command line and the live API.
#include "SettingsFileSupport.h"
#include "ZEPAppKeys.h"
#include "ZEPAppPages.h"
#include "ZEPAppServe.h"
#include "ZEPAppSession.h"
#include "ZEPAppSettingsFile.h"
#include "ZEPAppSettingsRules.h"

#include <nlohmann/json.hpp>

#include <map>
#include <regex>
#include <set>

using namespace zepapp;
namespace fs = std::filesystem;

namespace {


// The catch-all reason, given when nothing names what to change first.
const char* const kNoReason = "is disabled on this page";

class AppDescription : public SettingsFolderTest {
protected:
  nlohmann::json Json(const std::vector<std::string>& iArgs) {
    const CliResult r = Run(iArgs);
    EXPECT_EQ(r.code, kExitOk) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
  }
  // list --json by key and attribute.
  std::map<std::string, nlohmann::json> Listed() {
    std::map<std::string, nlohmann::json> listed;
    for (const auto& s : Json({"list", "--json"})) listed[s["key"].get<std::string>() + " " + s["attribute"].get<std::string>()] = s;
    return listed;
  }
};

// The values a check or a choice can be given, its current one last: going through them all
// leaves it as it was.
std::vector<std::string> Alternatives(const ZEPAppControl& iControl) {
  if (iControl.Kind() == ZEPAppKind::Check) return iControl.Shown() == "on" ? std::vector<std::string>{"off", "on"}
                                                                            : std::vector<std::string>{"on", "off"};
  std::vector<std::string> values;
  for (const std::string& choice : iControl.ChoiceTexts())
    if (choice != iControl.Shown()) values.push_back(choice);
  values.push_back(iControl.Shown());
  return values;
}

std::vector<std::string> Names(const std::vector<ZEPAppControl>& iControls) {
  std::vector<std::string> names;
  for (const ZEPAppControl& c : iControls) names.push_back(c.name);
  return names;
}

} // namespace

// Every check and every choice of every page (its dialogs' included) is turned to each of its
// values, as a user would: whatever the others then show, every control is still described,
// enabled and whyNot agree, and a control that the change disabled names what to change back.
TEST_F(AppDescription, EveryControlIsDescribedAndSaysWhatEnablesIt) {
  ZEPAppSession session;
  std::vector<ZEPAppReport> report;
  ASSERT_EQ(session.Start(ZEPAppSettingsPaths{_user.string(), _admin.string()}, {}, false, report), kExitOk);
  std::size_t operated = 0, disabledByOne = 0;
  for (const ZEPAppPage& page : AppPages()) {
    SCOPED_TRACE(page.name);
    std::vector<ZEPAppControl> controls;
    std::string error;
    ASSERT_EQ(session.Controls(page, 0, controls, error), kExitOk) << error;
    const std::vector<std::string> names = Names(controls);
    for (const std::string& name : names) {
      const ZEPAppControl* control = FindPageControl(controls, name);
      ASSERT_NE(control, nullptr) << name;
      const ZEPAppKind kind = control->Kind();
      if ((kind != ZEPAppKind::Check && kind != ZEPAppKind::Choice) || control->Disabled() || !SettingOf(page, name))
        continue;
      for (const std::string& value : Alternatives(*control)) {
        SCOPED_TRACE(name + " " + value);
        control = FindPageControl(controls, name);
        std::map<std::string, bool> before;
        for (const ZEPAppControl& c : controls) before[c.name] = session.Describe(page, controls, c).enabled;
        const ZEPAppOutcome outcome = OperateControl(controls, *control, value);
        ASSERT_EQ(outcome.code, kExitOk) << outcome.message;
        ++operated;
        for (const ZEPAppControl& c : controls) {
          const ZEPAppDescription d = session.Describe(page, controls, c);
          EXPECT_EQ(d.enabled, d.whyNot.empty()) << c.name << ": " << d.whyNot;
          EXPECT_EQ(d.enabled, !c.Disabled() && !c.Locked()) << c.name;
          EXPECT_FALSE(Has(d.whyNot, kNoReason)) << d.whyNot;
          if (before[c.name] && !d.enabled) {
            ++disabledByOne;
            EXPECT_TRUE(Has(d.whyNot, "(" + name + ")")) << c.name << " was disabled by " << name << ": " << d.whyNot;
          }
        }
        // Opened afresh in that state, the page has the very same controls.
        ASSERT_EQ(session.Controls(page, 0, controls, error), kExitOk) << error;
        EXPECT_EQ(Names(controls), names);
      }
    }
  }
  // The sweep reached the pages' checks and choices, and some of them disable others.
  EXPECT_GT(operated, 150u);
  EXPECT_GT(disabledByOne, 40u);
}

// A setting exists whatever state its control is in: with every check of the pages that have
// dialogs turned off (their dialogs' buttons with them), every setting is still listed, the
// dialog's controls read, and a change or a reset is refused with what to turn on first.
TEST_F(AppDescription, SettingsOfADialogThatCannotBeOpenedAreListedReadAndRefused) {
  const std::map<std::string, nlohmann::json> fresh = Listed();
  std::size_t offered = 0;
  for (const ZEPAppPage& page : AppPages()) {
    if (page.dialogButtons.empty()) continue;
    const nlohmann::json shown = Json({"show", page.name, "--json"});
    for (const auto& c : shown["controls"])
      if (c["kind"] == "check" && c["section"].get<std::string>().find("(dialog of") == std::string::npos &&
          c["enabled"] == true) {
        // One turned off before may have disabled it since.
        const int code = Run({"set", page.name, c["control"], "off"}).code;
        EXPECT_TRUE(code == kExitOk || code == kExitRefused) << c["key"];
        offered += code == kExitOk ? 1 : 0;
      }
  }
  ASSERT_GT(offered, 10u);
  std::size_t blocked = 0; // controls of dialogs whose button cannot be pressed
  const std::map<std::string, nlohmann::json> now = Listed();
  ASSERT_EQ(now.size(), fresh.size());
  for (const auto& [key, entry] : now) {
    ASSERT_TRUE(fresh.count(key)) << key;
    if (Has(entry["whyNot"].get<std::string>(), "which cannot be opened now")) ++blocked;
  }
  EXPECT_GE(blocked, 20u);

  // The drag options while direct manipulation is off.
  const std::string before = ReadBytes(_user);
  EXPECT_EQ(Run({"get", "geometry", "checkDragWithEndPts"}).out, "on\n");
  const CliResult byAttribute = Run({"get", "Drw_settings_DragWithEndPts"});
  EXPECT_EQ(byAttribute.code, kExitOk) << byAttribute.err;
  EXPECT_EQ(byAttribute.out, "on\n");
  const std::string why = "error: \"Drag elements with their end points\" is in the dialog of \"Solving Mode...\", "
                          "which cannot be opened now: \"Solving Mode...\" is disabled while \"Allow direct "
                          "manipulation\" is off; turn \"Allow direct manipulation\" (checkGeomDrag) on first\n"
                          "nothing was changed\n";
  for (const std::vector<std::string>& args : {std::vector<std::string>{"set", "geometry", "checkDragWithEndPts", "off"},
                                               std::vector<std::string>{"reset", "geometry", "checkDragWithEndPts"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.code, kExitRefused) << args[0];
    EXPECT_EQ(r.err, why) << args[0];
  }
  EXPECT_EQ(ReadBytes(_user), before);
  // show lists the dialog under the page, greyed, and says why once.
  const std::string shown = Run({"show", "geometry"}).out;
  EXPECT_TRUE(Has(shown, "Solving Mode (dialog of \"Solving Mode...\")  (cannot be opened now: \"Solving Mode...\" "
                         "is disabled while \"Allow direct manipulation\" is off"))
      << shown;
  EXPECT_TRUE(std::regex_search(shown, std::regex(R"(checkDragWithEndPts .*on .*Drw_settings_DragWithEndPts +\(disabled\))")))
      << shown;
  // The rendered dialog greys them, and its tooltip says why.
  const std::string html = Run({"render", "--html", "-", "geometry"}).out;
  EXPECT_TRUE(Has(html, "class=\"check on disabled\" data-name=\"checkDragWithEndPts_dialog\"")) << html;
}

// A choice whose radios its page disables is not enabled, and says which check enables it.
TEST_F(AppDescription, AChoiceWithItsRadiosDisabledSaysWhatEnablesIt) {
  auto viewFrameMode = [&] {
    const nlohmann::json shown = Json({"show", "display", "--json"});
    for (const auto& c : shown["controls"])
      if (c["control"] == "frmViewFrameMode") return c;
    return nlohmann::json();
  };
  ASSERT_EQ(Run({"set", "display", "chkBackgroundInViewFrame", "on"}).code, kExitOk);
  EXPECT_EQ(viewFrameMode()["enabled"], true);
  EXPECT_EQ(viewFrameMode()["whyNot"], "");
  ASSERT_EQ(Run({"set", "display", "chkBackgroundInViewFrame", "off"}).code, kExitOk);
  const nlohmann::json off = viewFrameMode();
  const std::string why = "\"View frame background\" is disabled while \"Show view backgrounds in the view frame\" is "
                          "off; turn \"Show view backgrounds in the view frame\" (chkBackgroundInViewFrame) on first";
  EXPECT_EQ(off["enabled"], false);
  EXPECT_EQ(off["whyNot"], why);
  const CliResult set = Run({"set", "display", "frmViewFrameMode", "2"});
  EXPECT_EQ(set.code, kExitRefused);
  EXPECT_EQ(set.err, "error: " + why + "\nnothing was changed\n");
  EXPECT_TRUE(std::regex_search(Run({"show", "display"}).out, std::regex(R"(frmViewFrameMode .*\(disabled\))")));
}

// stored is what the user's file holds, effective the value in effect, origin where that comes
// from: for the settings the files name, and for every other one (built-in, nothing stored).
TEST_F(AppDescription, StoredEffectiveAndOriginFollowTheFiles) {
  WriteBytes(_user, R"({"settings": {
  "DraftingOptions": {"DrwViewFrame": {"int": 0}, "DrwViewAxisLength": {"unsigned": 5}},
  "DrwSketcherSpecific": {"Drw_settings_GridSnapPt": {"int": 0},
                          "Drw_settings_GridPrimarySpacing": {"double": [0.0, 10000, 1000000, 1, 0.01]}}}})");
  WriteBytes(_admin, R"({"settings": {
  "DraftingOptions": {"DrwPaperLengthUnit": {"int": 3}},
  "DrwSketcherSpecific": {"Drw_settings_GridSnapPt": {"int": 1, "locked": true, "by": "cad-admin"}}}})");
  using J = nlohmann::json;
  struct Expected {
    const char* attribute;
    J stored, effective;
    const char* origin;
  };
  const Expected named[] = {
      {"DrwViewFrame", J::array({0}), J::array({0}), "user"},
      {"DrwViewAxisLength", J::array({5}), J::array({50}), "built-in"}, // of the wrong kind: not used
      {"Drw_settings_GridSnapPt", J::array({0}), J::array({1}), "locked"},
      {"Drw_settings_GridPrimarySpacing", J::array({0, 10000, 1000000, 1, 0.01}), J::array({100, 10000, 1000000, 1, 0.01}),
       "built-in"}, // 0 is outside the limits
      {"DrwPaperLengthUnit", nullptr, J::array({3}), "admin"},
  };
  std::map<std::string, J> byAttribute;
  for (const auto& [key, entry] : Listed()) {
    const std::string origin = entry["origin"];
    // One place says what each field is: they never disagree.
    EXPECT_EQ(entry["enabled"], entry["whyNot"] == "") << key;
    EXPECT_EQ(origin == "locked", entry["locked"].get<bool>()) << key;
    if (origin == "user") {
      EXPECT_EQ(entry["stored"], entry["effective"]) << key;
    } else if (origin == "built-in") {
      EXPECT_EQ(entry["effective"], entry["default"]) << key;
    }
    byAttribute[entry["attribute"]] = entry;
  }
  for (const Expected& e : named) {
    SCOPED_TRACE(e.attribute);
    const J& entry = byAttribute[e.attribute];
    EXPECT_EQ(entry["stored"], e.stored);
    EXPECT_EQ(entry["effective"], e.effective);
    EXPECT_EQ(entry["origin"], e.origin);
    if (e.origin == std::string("locked")) {
      EXPECT_EQ(entry["lockedBy"], "Locked by cad-admin in " + fs::absolute(_admin).string());
    }
  }
  // Every setting the files do not name is the application's, and the user's file holds none.
  for (const auto& [attribute, entry] : byAttribute)
    if (std::none_of(std::begin(named), std::end(named), [&](const Expected& e) { return attribute == e.attribute; })) {
      EXPECT_EQ(entry["origin"], "built-in") << attribute;
      EXPECT_TRUE(entry["stored"].is_null()) << attribute;
    }

  // get --raw prints what the user's file holds, else the value in effect; get prints what shows.
  EXPECT_EQ(Run({"get", "grid", "editorGridSpacing", "--raw"}).out, "0 10000 1000000 1 0.01\n");
  EXPECT_EQ(Run({"get", "grid", "editorGridSpacing"}).out, "100 mm\n");
  EXPECT_EQ(Run({"get", "DrwPaperLengthUnit", "--raw"}).out, "3\n");
  // show --origin starts each line with where its value comes from.
  const std::string shown = Run({"show", "grid", "--origin"}).out;
  for (const char* line : {R"(\n    locked +checkSnap )", R"(\n    built-in +editorGridSpacing )",
                           R"(\n    user +checkGrid |\n    built-in +checkGrid )", R"(\n    - +cmbGridRange )"})
    EXPECT_TRUE(std::regex_search(shown, std::regex(line))) << line << "\n" << shown;

  // The live dialog describes every control as the command line does.
  ZEPAppLive live(ZEPAppSettingsPaths{_user.string(), _admin.string()}, "", "");
  const ZEPAppLiveAnswer r = live.Handle("POST", "/api/state", "{}");
  ASSERT_EQ(r.status, 200);
  const J state = J::parse(r.body);
  std::size_t compared = 0;
  for (const auto& page : state["pages"])
    for (const auto& c : page["controls"]) {
      EXPECT_EQ(c["enabled"], c["whyNot"] == "") << c["key"];
      if (c["attribute"].is_null()) continue;
      const J& listed = byAttribute[c["attribute"]];
      if (listed["key"] != c["key"]) continue; // a page showing another page's setting
      for (const char* field : {"stored", "effective", "default", "origin", "shown", "enabled", "whyNot", "lockedBy"})
        EXPECT_EQ(c[field], listed[field]) << c["key"] << " " << field;
      ++compared;
    }
  EXPECT_GT(compared, 200u);
}

// A refusal keeps who locked the setting and where, word for word, through set and reset.
TEST_F(AppDescription, ARefusalOfALockedSettingNamesWhoAndWhere) {
  WriteBytes(_admin, R"({"settings": {"DrwSketcherSpecific": {
  "Drw_settings_GridSnapPt": {"int": 1, "locked": true, "by": "cad-admin"}}}})");
  const std::string why = "error: \"Snap to point\" is locked: Locked by cad-admin in " + fs::absolute(_admin).string() +
                          "\nnothing was changed\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "grid", "checkSnap", "off"}, std::vector<std::string>{"reset", "grid", "checkSnap"}}) {
    const CliResult r = Run(args);
    EXPECT_EQ(r.code, kExitRefused) << args[0];
    EXPECT_EQ(r.err, why) << args[0];
  }
  EXPECT_FALSE(fs::exists(_user));
}
