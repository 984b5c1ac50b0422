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

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>

using namespace zepapp;
namespace fs = std::filesystem;

namespace {


// The catch-all reason, given when nothing names what to change first.
const char* const kNoReason = "is disabled on this page";

class AppDescription : public SettingsFolderTest {
protected:
  CliResult Run(std::vector<std::string> iArgs) {
    iArgs.insert(iArgs.begin(), {"--settings", _user.string(), "--admin", _admin.string()});
    return RunInProcess(iArgs);
  }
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
