// The live dialog's requests, answered in this process as the server passes them on: what a
// change answers (what changed, described as show --json describes it), which files a request
// reads, and what the drawing tells assistive technology.
#include "SettingsFileSupport.h"
#include "ZEPAppLive.h"
#include "ZEPAppStandards.h"

#include <nlohmann/json.hpp>

#include <map>
#include <regex>
#include <set>

using namespace zepapp;
namespace fs = std::filesystem;

namespace {

class LiveTest : public SettingsFolderTest {
protected:
  void SetUp() override {
    SettingsFolderTest::SetUp();
    // A PLM repository and a standards folder of the test's own, to be taken away later.
    fs::create_directories(_dir / "standards" / "drafting");
    for (const char* name : {"ISO.xml", "OFFICE.xml"}) WriteBytes(_dir / "standards" / "drafting" / name, "<standard/>");
    UseStandardsFolder((_dir / "standards").string());
    WriteBytes(_dir / "plm.json", R"({"standards": [{"name": "Office", "key": "OFF-1", "unicity": 1}]})");
    _pLive = std::make_unique<ZEPAppLive>(ZEPAppSettingsPaths{_user.string(), _admin.string()},
                                          (_dir / "plm.json").string(), "token");
  }
  void TearDown() override {
    _pLive.reset();
    SettingsFolderTest::TearDown();
  }

  nlohmann::json Ask(const std::string& iMethod, const std::string& iPath, const nlohmann::json& iBody = nullptr,
                     int iStatus = 200) {
    const ZEPAppLiveAnswer a = _pLive->Handle(iMethod, iPath, iBody.is_null() ? "" : iBody.dump());
    EXPECT_EQ(a.status, iStatus) << a.body;
    _lastSize = a.body.size();
    return nlohmann::json::parse(a.body, nullptr, false);
  }
  nlohmann::json State() { return Ask("POST", "/api/state", nlohmann::json::object()); }
  nlohmann::json Change(const std::string& iPage, const std::string& iControl, const std::string& iValue,
                        const nlohmann::json& iSince, const nlohmann::json& iRanges = nlohmann::json::object()) {
    return Ask("POST", "/api/change",
               {{"page", iPage}, {"control", iControl}, {"value", iValue}, {"ranges", iRanges}, {"since", iSince}});
  }
  static const nlohmann::json* Find(const nlohmann::json& iPages, const std::string& iPage) {
    for (const auto& p : iPages)
      if (p.at("page") == iPage) return &p;
    return nullptr;
  }
  static nlohmann::json Described(const nlohmann::json& iPage, const std::string& iControl) {
    for (const auto& c : iPage.at("controls"))
      if (c.at("control") == iControl) return c;
    return nullptr;
  }
  // What show --json says of a page.
  nlohmann::json Shown(const std::string& iPage) const {
    return nlohmann::json::parse(RunBinary("show " + iPage + " --json").out);
  }

  std::unique_ptr<ZEPAppLive> _pLive;
  std::size_t _lastSize = 0;
};

// What show --json says of a control is what the live dialog says; the dialog adds its own fields.
void ExpectSameAsShow(const nlohmann::json& iLive, const nlohmann::json& iShown) {
  ASSERT_FALSE(iShown.is_null());
  for (const auto& [field, value] : iShown.items()) EXPECT_EQ(iLive.at(field), value) << iShown.at("key") << " " << field;
}

} // namespace

TEST_F(LiveTest, AChangeAnswersWhatChangedFromWhatThePageShows) {
  const nlohmann::json state = State();
  const std::size_t stateSize = _lastSize;
  ASSERT_FALSE(fs::exists(_user)) << ReadBytes(_user);
  const std::string stamp = state.at("stamp");

  // A check that enables two fields: those three and the elements drawn for them, nothing else.
  nlohmann::json answer = Change("grid", "checkAllowDistortions", "on", stamp);
  ASSERT_TRUE(answer.at("ok")) << answer;
  EXPECT_EQ(answer.at("before"), stamp);
  EXPECT_NE(answer.at("stamp"), stamp); // the file was written
  EXPECT_FALSE(answer.contains("state"));
  EXPECT_LT(_lastSize * 20, stateSize);
  const nlohmann::json* grid = Find(answer.at("pages"), "grid");
  ASSERT_NE(grid, nullptr) << answer;
  EXPECT_FALSE(grid->contains("html")); // the same structure
  std::set<std::string> controls;
  const nlohmann::json shown = Shown("grid");
  for (const auto& c : grid->at("controls")) {
    controls.insert(c.at("control"));
    ExpectSameAsShow(c, Described(shown, c.at("control")));
  }
  EXPECT_TRUE(controls.count("checkAllowDistortions") && controls.count("editorGridSpacingV")) << grid->dump();
  EXPECT_FALSE(controls.count("checkGrid"));
  bool drawnEnabled = false;
  for (const auto& e : grid->at("elements"))
    drawnEnabled = drawnEnabled || (e.at("key") == "editorGridSpacingV_dialog#0" &&
                                    !Has(e.at("html").get<std::string>(), "disabled"));
  EXPECT_TRUE(drawnEnabled) << grid->dump();
  // The geometry page shows the grid page's settings: changed there too.
  ASSERT_NE(Find(answer.at("pages"), "geometry"), nullptr);
  EXPECT_EQ(Find(answer.at("pages"), "general"), nullptr);

  // Another scale range: the page drawn whole, at that range.
  const std::string next = answer.at("stamp");
  answer = Change("grid", "cmbGridRange", "2", next, {{"grid", 1}});
  grid = Find(answer.at("pages"), "grid");
  ASSERT_NE(grid, nullptr) << answer;
  EXPECT_EQ(grid->at("range"), 2);
  EXPECT_TRUE(Has(grid->at("html").get<std::string>(), "Large scale range"));

  // A refused change answers the control's message and changes nothing on screen.
  answer = Change("grid", "editorGridSpacing", "wide", next, {{"grid", 2}});
  EXPECT_FALSE(answer.at("ok"));
  EXPECT_EQ(answer.at("code"), kExitBadValue);
  EXPECT_TRUE(Has(answer.at("message").get<std::string>(), "not a number")) << answer;
  EXPECT_EQ(answer.at("stamp"), next);
  EXPECT_TRUE(answer.at("pages").empty()) << answer;

  // A page showing an older state (or none): the whole state, as /api/state gives it.
  EXPECT_EQ(RunBinary("set grid checkGrid off").code, 0); // changed elsewhere
  answer = Change("general", "checkViewFrame", "off", next);
  ASSERT_TRUE(answer.contains("state")) << answer;
  EXPECT_EQ(Described(*Find(answer["state"].at("pages"), "grid"), "checkGrid").at("shown"), "off");
  answer = Change("general", "checkViewFrame", "on", nullptr);
  EXPECT_TRUE(answer.contains("state"));
}

// The live dialog reads the settings files and their lock files, and nothing else, except the
// PLM repository when a standard is added: what the standards folder and the repository
// offered when it started stays offered after they are gone.
TEST_F(LiveTest, RequestsReadNoFileButTheSettings) {
  ASSERT_EQ(Ask("GET", "/").is_discarded(), true); // the page: HTML
  fs::rename(_dir / "standards", _dir / "standards.gone");
  fs::rename(_dir / "plm.json", _dir / "plm.gone");

  nlohmann::json state = State();
  const nlohmann::json* main = Find(state.at("pages"), "main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(Described(*main, "pusStandardPLMAdd").at("values"), nlohmann::json::array({"OFF-1"}));
  EXPECT_TRUE(Has(Described(*main, "cmbStandardName").dump(), "OFFICE")) << Described(*main, "cmbStandardName");
  const std::string stamp = state.at("stamp");
  EXPECT_EQ(Ask("GET", "/api/stamp").at("stamp"), stamp);
  EXPECT_TRUE(Change("main", "cmbStandardName", "OFFICE", stamp).at("ok"));
  // Adding a PLM standard reads the repository: gone, it is said, and nothing is written.
  const nlohmann::json add = Change("main", "pusStandardPLMAdd", "OFF-1", nullptr);
  EXPECT_EQ(add.at("code"), kExitFile) << add;
  EXPECT_TRUE(Has(add.at("message").get<std::string>(), "plm.json")) << add;
  fs::rename(_dir / "plm.gone", _dir / "plm.json");
  EXPECT_TRUE(Change("main", "pusStandardPLMAdd", "OFF-1", nullptr).at("ok"));
}

// A button whose dialog is of the newer framework says what ends it; each ends it as set does.
TEST_F(LiveTest, NewerDialogButtonsOfferTheirEnds) {
  const nlohmann::json state = State();
  const nlohmann::json legend = Described(*Find(state.at("pages"), "annotation"), "pushLegendTableLayout");
  ASSERT_EQ(legend.at("actions"), nlohmann::json::array({"accept", "cancel", "reject"})) << legend;
  for (const std::string end : {"accept", "cancel", "reject"}) {
    const nlohmann::json answer = Change("annotation", "pushLegendTableLayout", end, nullptr);
    EXPECT_TRUE(answer.at("ok")) << answer;
    EXPECT_TRUE(Has(answer.at("message").get<std::string>(), "and closed")) << answer;
  }
}

// Each field is named by its caption and tells its state; padlocks say who locked them.
TEST_F(LiveTest, TheDrawingNamesEveryFieldAndItsState) {
  EXPECT_EQ(RunBinary("lock grid checkSnap off").code, 0);
  const std::string html = _pLive->Handle("GET", "/", "").body;
  // The primary spacing fields: named by their column's caption and their row's.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(html, m, std::regex("data-control=\"editorGridSpacing\"[^>]*role=\"spinbutton\" "
                                                    "aria-valuenow=\"100\" aria-valuetext=\"100 mm\" "
                                                    "aria-labelledby=\"([^\"]+) ([^\"]+)\"")));
  EXPECT_TRUE(std::regex_search(html, std::regex("id=\"" + m[1].str() + "\"[^>]*>Primary spacing:</span>")));
  EXPECT_TRUE(std::regex_search(html, std::regex("id=\"" + m[2].str() + "\"[^>]*>H:</span>")));
  EXPECT_TRUE(std::regex_search(html, std::regex("data-control=\"checkAllowDistortions\"[^>]*role=\"checkbox\" "
                                                 "aria-checked=\"false\"")));
  EXPECT_TRUE(std::regex_search(html, std::regex("data-name=\"checkSnapLock\"[^>]*role=\"img\" "
                                                 "aria-label=\"locked: [^\"]*Locked by")));
  EXPECT_TRUE(std::regex_search(html, std::regex("data-name=\"checkGridLock\"[^>]*role=\"img\" aria-label=\"not locked\"")));
  // A disabled field says so; a choice is a group of radio buttons named by its caption.
  EXPECT_TRUE(std::regex_search(html, std::regex("data-control=\"editorGridSpacingV\"[^>]*aria-disabled=\"true\"")));
  EXPECT_TRUE(std::regex_search(html, std::regex("role=\"radiogroup\" aria-labelledby=\"leg-")));
  // The title block folder: captioned on screen, its caption its name.
  EXPECT_TRUE(std::regex_search(html, std::regex("<span class=\"label\">Folder:</span><span class=\"editor\""
                                                 "[^>]*role=\"textbox\" aria-label=\"Folder\"")));
  // No id twice: every reference names one element.
  std::map<std::string, int> ids;
  const std::regex id(" id=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator(); ++it)
    EXPECT_EQ(++ids[(*it)[1]], 1) << (*it)[1];
}
