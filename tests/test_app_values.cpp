// Every control of every page, as the session lists them: a spinner takes through set exactly
// what a load takes (its limits come from the control alone), a value shows as one text in
// every front end, and what get prints, set takes back without writing anything.
#include "SettingsFileSupport.h"
#include "ZEPAppControls.h"
#include "ZEPAppKeys.h"
#include "ZEPAppServe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

using namespace zepapp;
namespace fs = std::filesystem;

namespace {

// One spinner that stores a value, at one scale range (0: its value does not follow one), as
// the session shows it on the application's defaults.
struct SpinnerCase {
  std::string page, control, repository, attribute;
  int range = 0;
  ZEPAppSpinnerLimits limits;
  std::string defaultShown;
};

// A value in the spinner's internal unit as a user types it: every digit, in the shown unit.
std::string Typed(const ZEPAppSpinnerLimits& iLimits, double iInternal) {
  ZEPDlgSpinner probe(nullptr, "typed", ZEPDlgSpnDouble);
  probe.SetUnit(iLimits.unit);
  char digits[64];
  std::snprintf(digits, sizeof digits, "%.17g", probe.ToDisplay(iInternal));
  return probe.UnitSymbol().empty() ? digits : std::string(digits) + " " + probe.UnitSymbol();
}

// The same value as the control shows it.
std::string Shown(const ZEPAppSpinnerLimits& iLimits, double iInternal) {
  ZEPDlgSpinner probe(nullptr, "shown", ZEPDlgSpnDouble);
  probe.SetUnit(iLimits.unit);
  probe.SetPrecision(iLimits.precision);
  return ShownNumber(probe, iInternal);
}

class AppValues : public SettingsFolderTest {
protected:
  using SettingsFolderTest::Run;
  CliResult Run(const SpinnerCase& iCase, std::vector<std::string> iArgs) {
    if (iCase.range) iArgs.insert(iArgs.end(), {"--range", std::to_string(iCase.range)});
    return Run(iArgs);
  }

  // Every spinner of every page that stores a value, once per stored attribute, at each scale
  // range where it shows a value of that range.
  std::vector<SpinnerCase> Spinners() {
    std::vector<SpinnerCase> cases;
    ZEPAppSession session;
    std::vector<ZEPAppReport> report;
    EXPECT_EQ(
        session.Start(ZEPAppSettingsPaths{_user.string(), _admin.string()}, {}, false, report),
        kExitOk);
    std::set<std::string> seen;
    for (const ZEPAppPage& page : AppPages()) {
      std::vector<ZEPAppControl> controls;
      std::string error;
      EXPECT_EQ(session.Controls(page, 0, controls, error), kExitOk) << error;
      const bool ranged = ShownRange(controls) != 0;
      std::vector<std::string> names;
      for (const ZEPAppControl& c : controls)
        if (c.Kind() == ZEPAppKind::Spinner && SettingOf(page, c.name) &&
            seen.insert(SettingOf(page, c.name)->stored).second)
          names.push_back(c.name);
      for (const std::string& name : names) {
        const ZEPAppSetting* s = SettingOf(page, name);
        const int ranges = ranged && s->defaults.size() > 1 ? 5 : 0;
        for (int range = ranges ? 1 : 0; range <= ranges; ++range) {
          EXPECT_EQ(session.Controls(page, range, controls, error), kExitOk) << error;
          const ZEPAppControl* c = FindPageControl(controls, name);
          cases.push_back(
              {page.name, name, s->repository, s->stored, range, SpinnerLimits(*c), c->Shown()});
        }
      }
    }
    return cases;
  }

  // Makes the case's control operable: turns on or off what its refusal names.
  ::testing::AssertionResult Operable(const SpinnerCase& iCase) {
    for (int tries = 0; tries < 3; ++tries) {
      const CliResult same = Run(iCase, {"set", iCase.page, iCase.control, iCase.defaultShown});
      if (same.code == kExitOk) return ::testing::AssertionSuccess();
      std::smatch needed;
      if (same.code != kExitRefused ||
          !std::regex_search(same.err, needed, std::regex(R"(\((\w+)\) (on|off) first)")))
        return ::testing::AssertionFailure() << same.err;
      const CliResult turned = Run(iCase, {"set", iCase.page, needed[1], needed[2]});
      if (turned.code != kExitOk) return ::testing::AssertionFailure() << turned.err;
    }
    return ::testing::AssertionFailure() << "still refused";
  }

  // The case's stored value, and the file holding iValue there instead.
  nlohmann::json& Entry(nlohmann::json& ioFile, const SpinnerCase& iCase) {
    nlohmann::json& entry = ioFile["settings"][iCase.repository][iCase.attribute];
    nlohmann::json& value = entry.contains("int") ? entry["int"] : entry["double"];
    return value.is_array() ? value[static_cast<std::size_t>(iCase.range ? iCase.range - 1 : 0)]
                            : value;
  }
  double StoredValue(const SpinnerCase& iCase) {
    nlohmann::json file = nlohmann::json::parse(ReadBytes(_user));
    return Entry(file, iCase).get<double>();
  }
  void Store(const SpinnerCase& iCase, double iValue) {
    nlohmann::json file = nlohmann::json::parse(ReadBytes(_user));
    nlohmann::json& value = Entry(file, iCase);
    if (value.is_number_integer())
      value = std::llround(iValue);
    else
      value = iValue;
    WriteBytes(_user, file.dump(2));
  }
};

// ---- one source of limits per control
// --------------------------------------------------------------
TEST_F(AppValues, EverySpinnerTakesItsLimitsThroughSetAndALoadAndNothingBeyond) {
  const std::vector<SpinnerCase> cases = Spinners();
  ASSERT_GE(cases.size(), 30u); // the grid's four spinners at five ranges, and every other page's
  for (const SpinnerCase& c : cases) {
    SCOPED_TRACE(c.page + "." + c.control + " at range " + std::to_string(c.range));
    std::error_code ec;
    fs::remove(_user, ec);
    ASSERT_TRUE(Operable(c));
    const ZEPAppSpinnerLimits& l = c.limits;
    ASSERT_TRUE(l.bounded && l.step > 0);
    // The least value taken (a step above a minimum the spinner does not take, or half the way
    // to its maximum when a step is more) and the largest:
    // set takes them, and a load of what set wrote warns of nothing.
    const double low = l.minExcluded ? l.min + std::min(l.step, (l.max - l.min) / 2) : l.min;
    for (double v : {low, l.max}) {
      const CliResult set = Run(c, {"set", c.page, c.control, Typed(l, v)});
      ASSERT_EQ(set.code, kExitOk) << Typed(l, v) << ": " << set.err;
      const CliResult get = Run(c, {"get", c.page, c.control});
      EXPECT_EQ(get.err, "") << "a load refuses what set took";
      EXPECT_EQ(get.out, Shown(l, v) + "\n");
    }
    const double factor = StoredValue(c) / l.max; // from the spinner's unit to the stored one
    // One step beyond either limit, and a minimum it does not take: refused by set (nothing
    // written), and by a load, which says so and shows the default.
    std::vector<double> beyond = {l.min - l.step, l.max + l.step};
    if (l.minExcluded) beyond.push_back(l.min);
    const std::string before = ReadBytes(_user);
    for (double v : beyond) {
      const CliResult set = Run(c, {"set", c.page, c.control, Typed(l, v)});
      EXPECT_EQ(set.code, kExitBadValue) << Typed(l, v);
      EXPECT_TRUE(Has(set.err, LimitsText(l))) << set.err;
      EXPECT_EQ(ReadBytes(_user), before);
    }
    for (double v : beyond) {
      WriteBytes(_user, before);
      Store(c, v * factor);
      const CliResult get = Run(c, {"get", c.page, c.control});
      EXPECT_TRUE(Has(get.err, c.attribute + ": ") &&
                  Has(get.err, "is outside the control's limits (" + LimitsText(l) + ")"))
          << Typed(l, v) << ": " << get.err;
      EXPECT_EQ(get.out, c.defaultShown + "\n");
    }
  }
}

TEST_F(AppValues, TheLiveDialogTakesTheLimitsAndNothingBeyond) {
  ZEPAppLive live(ZEPAppSettingsPaths{_user.string(), _admin.string()}, "", "");
  auto change = [&](const std::string& iControl, const std::string& iValue, int iRange) {
    const nlohmann::json body = {
        {"page", "grid"}, {"control", iControl}, {"value", iValue}, {"ranges", {{"grid", iRange}}}};
    return nlohmann::json::parse(live.Handle("POST", "/api/change", body.dump()).body, nullptr, false);
  };
  for (const auto& [value, range, ok] : {std::tuple<const char*, int, bool>{"10mm", 5, true},
                                         {"15mm", 5, false},
                                         {"0", 1, false},
                                         {"5mm", 1, true},
                                         {"100000", 1, true},
                                         {"100005", 1, false}}) {
    const nlohmann::json answer = change("editorGridSpacing", value, range);
    EXPECT_EQ(answer.value("ok", !ok), ok)
        << value << " at range " << range << ": " << answer.dump();
    if (!ok) {
      EXPECT_TRUE(Has(answer.value("message", ""),
                      range == 5 ? "more than 0 mm to 10 mm" : "to 100000 mm"));
    } else {
      EXPECT_EQ(answer["state"]["warnings"], nlohmann::json::array()) << value;
    }
  }
}

// ---- one text for a value, at the control's precision
// ----------------------------------------------
TEST_F(AppValues, AValueShowsAtItsControlsPrecisionAndTypedBackWritesNothing) {
  const char* angle = "_editorLineUpBaseOffsetAngle";
  EXPECT_EQ(Run({"get", "dimension", angle}).out, "15 deg\n");
  EXPECT_TRUE(Has(Run({"show", "dimension"}).out, "15 deg "));
  for (const char* same : {"15deg", "15 deg", "15.0001deg"}) {
    const CliResult r = Run({"set", "dimension", angle, same});
    EXPECT_EQ(r.code, kExitOk) << r.err;
    EXPECT_TRUE(Has(r.out, "15 deg (unchanged)")) << same << ": " << r.out;
  }
  EXPECT_FALSE(fs::exists(_user)) << "nothing changed at the control's precision";
  ASSERT_EQ(Run({"set", "dimension", angle, "16.5deg"}).code, kExitOk);
  EXPECT_EQ(Run({"get", "dimension", angle}).out, "16.5 deg\n");
  // The stored number is kept exactly in JSON, whatever the text shows.
  const nlohmann::json file = nlohmann::json::parse(ReadBytes(_user));
  const double stored =
      file["settings"]["DraftingOptions"]["DrwDimOffsetRefDeg"]["double"].get<double>();
  EXPECT_EQ(nlohmann::json::parse(Run({"get", "dimension", angle, "--json"}).out)["stored"][0]
                .get<double>(),
            stored);
}

TEST_F(AppValues, RenderShowAndTheLiveDialogShowOneTextForEveryControlAndTakeItBack) {
  // Paper lengths in inches and a custom colour: texts a conversion could tell apart.
  ASSERT_EQ(Run({"set", "general", "cmbPaperLengthUnit", "inch"}).code, kExitOk);
  ASSERT_EQ(Run({"set", "display", "cmbCappingColor", "67 102 85"}).code, kExitOk);
  const std::string before = ReadBytes(_user);
  nlohmann::json state;
  std::size_t tried = 0;
  {
    ZEPAppLive live(ZEPAppSettingsPaths{_user.string(), _admin.string()}, "", "");
    const ZEPAppLiveAnswer r = live.Handle("POST", "/api/state", "{}");
    ASSERT_EQ(r.status, 200);
    state = nlohmann::json::parse(r.body);
    // The live dialog takes back the text it shows, writing nothing: spinners and colours, the
    // texts a conversion could change.
    for (const auto& page : state["pages"])
      for (const auto& c : page["controls"]) {
        if ((c["kind"] != "spinner" && !c.value("colour", false)) ||
            !c["whyNot"].get<std::string>().empty())
          continue;
        const nlohmann::json body = {
            {"page", page["page"]}, {"control", c["control"]}, {"value", c["shown"]}};
        const ZEPAppLiveAnswer answer = live.Handle("POST", "/api/change", body.dump());
        ASSERT_EQ(answer.status, 200);
        const nlohmann::json j = nlohmann::json::parse(answer.body);
        EXPECT_TRUE(j["ok"]) << c["control"] << ": " << j["message"];
        EXPECT_EQ(ReadBytes(_user), before) << c["control"] << " " << c["shown"];
        ++tried;
      }
  } // stopped before the command line runs in this process
  EXPECT_GE(tried, 20u);
  std::size_t spinners = 0;
  for (const auto& page : state["pages"]) {
    const std::string name = page["page"];
    const nlohmann::json shown =
        nlohmann::json::parse(Run({"show", name, "--json"}).out)["controls"];
    const std::string html = Run({"render", "--html", "-", name}).out;
    ASSERT_EQ(shown.size(), page["controls"].size()) << name;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const nlohmann::json& live = page["controls"][i];
      const std::string control = live["control"], text = live["shown"];
      EXPECT_EQ(shown[i]["shown"], text) << name << "." << control;
      if (live["kind"] != "spinner") continue;
      ++spinners;
      EXPECT_EQ(Run({"get", name, control}).out, text + "\n") << name << "." << control;
      // The live page draws the control with that text, and so does render.
      std::smatch drawn;
      const std::string pageHtml = page["html"];
      ASSERT_TRUE(std::regex_search(
          pageHtml, drawn,
          std::regex("data-control=\"" + control + "\"[^>]*><span class=\"value\">([^<]*)<")))
          << name << "." << control;
      EXPECT_EQ(drawn[1], EscapeHtml(text)) << name << "." << control;
      EXPECT_TRUE(Has(html, "<span class=\"value\">" + EscapeHtml(text) + "</span>"))
          << name << "." << control;
    }
  }
  EXPECT_GE(spinners, 20u);
}

// ---- what get prints, set takes
// ---------------------------------------------------------------------
TEST_F(AppValues, WhatGetPrintsSetTakesBackWritingNothingInEveryPaperUnit) {
  // Beside the defaults: a custom colour, a weight, a choice, a text, an angle and a row of a
  // sub-dialog set by a user (the module keeps a sub-dialog's place once it has been opened).
  for (const std::vector<std::string>& change :
       {std::vector<std::string>{"display", "cmbCappingColor", "67 102 85"},
        {"administration", "cmbDrwTbFrame", "1"},
        {"display", "chkPatternContourPitch", "on"},
        {"display", "cmbPatternContourPitch", "3"},
        {"display", "frmCappingBackground", "2"},
        {"administration", "FrameAndTitleBlockPath", "/srv/cad/title-blocks"},
        {"manipulators", "spinnerRotSnapAngle", "22.5deg"}}) {
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), change.begin(), change.end());
    ASSERT_EQ(Run(args).code, kExitOk) << change[1];
  }
  std::size_t tried = 0;
  for (const char* unit : {"mm", "cm", "inch"}) {
    ASSERT_EQ(Run({"set", "general", "cmbPaperLengthUnit", unit}).code, kExitOk);
    for (const ZEPAppPage& page : AppPages()) {
      const nlohmann::json controls =
          nlohmann::json::parse(Run({"show", page.name, "--json"}).out)["controls"];
      for (const auto& c : controls) {
        if (c["kind"] == "button" || c["attribute"].is_null()) continue;
        const std::string key = page.name + "." + c["control"].get<std::string>();
        std::string printed = Run({"get", key}).out;
        ASSERT_FALSE(printed.empty()) << key;
        printed.pop_back(); // the line's end
        const std::string before = ReadBytes(_user);
        const CliResult set = Run({"set", key, printed});
        EXPECT_EQ(set.code, c["whyNot"].get<std::string>().empty() ? kExitOk : kExitRefused)
            << unit << " " << key << " " << printed << ": " << set.err;
        EXPECT_EQ(ReadBytes(_user), before) << unit << " " << key << " " << printed;
        ++tried;
      }
    }
  }
  EXPECT_GE(tried, 3 * 200u);
}

TEST_F(AppValues, ACustomColourPrintedIsTakenBackOnAnotherValue) {
  ASSERT_EQ(RunBinary("set display cmbCappingColor '67 102 85'").code, kExitOk);
  const std::string printed = RunBinary("get display cmbCappingColor").out;
  EXPECT_EQ(printed, "RGB 67,102,85\n");
  ASSERT_EQ(RunBinary("reset display cmbCappingColor").code, kExitOk);
  const CliResult set =
      RunBinary("set display cmbCappingColor " + ShellQuote(printed.substr(0, printed.size() - 1)));
  EXPECT_EQ(set.code, kExitOk) << set.err;
  EXPECT_EQ(RunBinary("get display cmbCappingColor").out, printed);
  // In the shell's own words: what get prints goes straight back to set.
  const std::string self = ShellQuote(ZEP_APP_BINARY) + " --settings " +
                           ShellQuote(_user.string()) + " --admin " + ShellQuote(_admin.string());
  const std::string before = ReadBytes(_user);
  EXPECT_EQ(RunShell(self + " set display cmbCappingColor \"$(" + self +
                         " get display cmbCappingColor)\"",
                     _dir)
                .code,
            kExitOk);
  EXPECT_EQ(ReadBytes(_user), before);
}

} // namespace
