#include "ZEPAppLive.h"

#include "ZEPAppAdminFiles.h"
#include "ZEPAppInfo.h"
#include "ZEPAppKeys.h"
#include "ZEPAppRender.h"
#include "ZEPAppServePage.h"
#include "ZEPAppSession.h"
#include "ZEPAppStandards.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

namespace zepapp {

namespace {

std::string Dump(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A request that cannot be served as asked: answered 400 with the reason.
struct BadRequest {
  std::string reason;
};

// The files loaded and the pages opened on them for one request, as one run of a command:
// every request starts from the files, so the page and the command line never disagree.
class LiveSession {
public:
  LiveSession(const ZEPAppSettingsPaths& iPaths, const std::string& iPLMRepository) {
    std::vector<ZEPAppReport> report; // the faults are in Problems()
    ZEPAppSessionOptions options;
    options.plm = iPLMRepository;
    options.useStandards = false; // listed once, when serving starts
    _session.Start(iPaths, options, false, report);
  }

  ZEPAppSession& Core() { return _session; }
  ZEPAppSettingsFile& File() { return _session.File(); }
  bool Loaded() const { return _session.Loaded(); }
  nlohmann::json Problems() const { return _session.Problems(); }

  // The page opened once, its controls showing iRanges' range for it (a page left out: the
  // range it shows). The controls are listed again only for another range or after a change:
  // listing closes and opens the page's sub-dialogs again, and a dialog closed saves its place.
  ZEPDlgFrame* Open(const ZEPAppPage& iPage, const ZEPAppRanges& iRanges, std::vector<ZEPAppControl>& oControls) {
    const auto asked = iRanges.find(iPage.name);
    const int range = asked == iRanges.end() ? 0 : asked->second;
    Listed& listed = _listed[iPage.name];
    if (!listed.valid || (range != 0 && range != listed.range)) {
      std::string error;
      if (_session.Controls(iPage, range, listed.controls, error) != kExitOk) {
        listed.valid = false;
        throw BadRequest{iPage.name + ": " + error};
      }
      listed.range = ShownRange(listed.controls);
      listed.settings = SettingsShown(iPage, listed.controls);
      listed.valid = true;
    }
    oControls = listed.controls;
    return _session.Open(iPage);
  }
  // After a change on the page: its controls are listed again when next asked.
  void Forget(const ZEPAppPage& iPage) { _listed[iPage.name].valid = false; }
  // After a change on another page that it shows: built again on the repositories.
  void Reopen(const ZEPAppPage& iPage) {
    _session.Open(iPage, true);
    Forget(iPage);
  }
  // Whether the page, as last listed, shows any of these settings ("repository/attribute").
  bool Shows(const ZEPAppPage& iPage, const std::set<std::string>& iSettings) {
    const auto it = _listed.find(iPage.name);
    if (it == _listed.end() || !it->second.valid) return false;
    for (const std::string& s : iSettings)
      if (it->second.settings.count(s)) return true;
    return false;
  }

private:
  struct Listed {
    bool valid = false;
    int range = 0;
    std::vector<ZEPAppControl> controls;
    std::set<std::string> settings; // SettingsShown
  };
  ZEPAppSession _session;
  std::map<std::string, Listed> _listed;
};

// What the page's script needs beyond what show --json says of a control.
void AddLiveFields(const std::vector<ZEPAppControl>& iControls, const ZEPAppControl& iControl,
                   nlohmann::json& ioJson) {
  // A button that takes a value offers a list to pick from; the pick sends its value.
  if (const std::vector<ZEPAppOffer> offers = OfferedValues(iControls, iControl); !offers.empty()) {
    nlohmann::json texts = nlohmann::json::array(), values = nlohmann::json::array();
    for (const ZEPAppOffer& o : offers) {
      texts.push_back(o.text);
      values.push_back(o.value);
    }
    ioJson["choices"] = std::move(texts);
    ioJson["values"] = std::move(values);
  }
  if (iControl.opensNewerDialog) ioJson["actions"] = NewerDialogEnds();
  if (ZEPSysDynamicCast<ZEPComboColor>(iControl.inner)) ioJson["colour"] = true;
  if (auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(iControl.inner)) {
    double lo = 0, hi = 0, step = 0;
    spinner->GetMinMaxStep(lo, hi, step);
    const double shownStep = spinner->ToDisplay(step) - spinner->ToDisplay(0);
    if (step > 0 && std::isfinite(shownStep)) ioJson["step"] = shownStep;
  }
  ioJson["inDialog"] = iControl.subDialog != nullptr;
}

// One page as last answered: drawn as render draws it, each element as drawn, and each
// control as show --json describes it. Its structure: the range and the elements drawn.
struct PageShot {
  std::string page, title;
  int range = 0;
  std::string html, structure;
  std::vector<ZEPAppRenderElement> elements;
  std::vector<std::pair<std::string, nlohmann::json>> controls;

  nlohmann::json ControlsJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : controls) list.push_back(c.second);
    return list;
  }
};

// A page of the session drawn and described; oRendered: the drawing's source, for the whole
// document (valid while the session keeps the page open).
PageShot Shoot(LiveSession& ioSession, const ZEPAppPage& iPage, const ZEPAppRanges& iRanges,
               ZEPAppRenderPage* oRendered = nullptr) {
  std::vector<ZEPAppControl> controls;
  ZEPDlgFrame* frame = ioSession.Open(iPage, iRanges, controls);
  ZEPAppRenderPage shown = RenderedPage(iPage, frame, controls);
  PageShot shot;
  shot.page = iPage.name;
  shot.title = iPage.title;
  shot.range = ShownRange(controls);
  for (const ZEPAppControl& c : controls) {
    shown.controlOf[c.inner] = c.name;
    nlohmann::json j = ioSession.Core().Describe(iPage, controls, c).Json();
    AddLiveFields(controls, c, j);
    shot.controls.emplace_back(c.name, std::move(j));
  }
  shot.html = RenderPageHtml(shown, &shot.elements);
  shot.structure = std::to_string(shot.range) + "|" + shown.note;
  for (const ZEPAppRenderElement& e : shot.elements) shot.structure += "|" + e.key;
  if (oRendered) *oRendered = std::move(shown);
  return shot;
}

nlohmann::json PageJson(const PageShot& iShot) {
  return {{"page", iShot.page},
          {"title", iShot.title},
          {"range", iShot.range},
          {"html", iShot.html},
          {"controls", iShot.ControlsJson()}};
}

// What changed on a page from one shot to the next: null when nothing did; the whole page
// when its structure did; else the elements drawn otherwise and the controls described otherwise.
nlohmann::json PageDelta(const PageShot& iBefore, const PageShot& iAfter) {
  if (iBefore.html == iAfter.html && iBefore.controls == iAfter.controls) return nullptr;
  if (iBefore.structure != iAfter.structure) return PageJson(iAfter);
  nlohmann::json elements = nlohmann::json::array(), controls = nlohmann::json::array();
  for (std::size_t i = 0; i < iAfter.elements.size(); ++i) // the same keys in the same order
    if (iAfter.elements[i].html != iBefore.elements[i].html)
      elements.push_back({{"key", iAfter.elements[i].key}, {"frame", iAfter.elements[i].frame},
                          {"html", iAfter.elements[i].html}});
  for (std::size_t i = 0; i < iAfter.controls.size(); ++i)
    if (i >= iBefore.controls.size() || iAfter.controls[i] != iBefore.controls[i])
      controls.push_back(iAfter.controls[i].second);
  return {{"page", iAfter.page}, {"range", iAfter.range}, {"elements", std::move(elements)},
          {"controls", std::move(controls)}};
}

// ---- request bodies -----------------------------------------------------------------------------
nlohmann::json ParseBody(const std::string& iBody) {
  if (iBody.empty()) return nlohmann::json::object();
  try {
    nlohmann::json body = nlohmann::json::parse(iBody);
    if (!body.is_object()) throw BadRequest{"the request body must be a JSON object"};
    return body;
  } catch (const nlohmann::json::exception& e) {
    std::string what = e.what();
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    throw BadRequest{"the request body is not valid JSON: " + what};
  }
}

std::string TextField(const nlohmann::json& iBody, const char* iName) {
  const auto it = iBody.find(iName);
  if (it == iBody.end() || it->is_null()) throw BadRequest{std::string("\"") + iName + "\" is missing"};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_boolean()) return it->get<bool>() ? "on" : "off";
  if (it->is_number()) return it->dump();
  throw BadRequest{std::string("\"") + iName + "\" must be a text"};
}

ZEPAppRanges RangesField(const nlohmann::json& iBody) {
  ZEPAppRanges ranges;
  const auto it = iBody.find("ranges");
  if (it == iBody.end() || it->is_null()) return ranges;
  if (!it->is_object()) throw BadRequest{"\"ranges\" must be an object of page names and scale ranges"};
  for (const auto& [page, range] : it->items()) {
    if (!FindPage(page)) throw BadRequest{"\"ranges\": unknown page \"" + page + "\""};
    if (!range.is_number_integer() || range.get<long long>() < 1 || range.get<long long>() > 5)
      throw BadRequest{"\"ranges\": the scale range of " + page + " must be a whole number from 1 to 5"};
    ranges[page] = range.get<int>();
  }
  return ranges;
}

} // namespace

// 128 bits from the system's random source, as hexadecimal.
std::string NewSecret() {
  std::random_device random("/dev/urandom");
  std::string token;
  static const char* const kHex = "0123456789abcdef";
  for (int i = 0; i < 8; ++i) {
    const unsigned int v = random();
    for (int shift = 0; shift < 16; shift += 4) token += kHex[(v >> shift) & 0xF];
  }
  return token;
}

// ---- the requests -------------------------------------------------------------------------------
// The session kept open on the files while their stamp stays the same, and every page as last
// drawn from it: a request that changes nothing in the files reads none of them again.
struct ZEPAppLive::Cache {
  std::unique_ptr<LiveSession> session;
  std::string stamp;                // the files' stamp when the session read them
  ZEPAppRanges opening;             // the range each page with one opens on
  ZEPAppRanges ranges;              // the ranges the shots show
  std::vector<PageShot> shots;      // every page; empty: none drawn since the files were read
};

ZEPAppLive::ZEPAppLive(ZEPAppSettingsPaths iPaths, std::string iPLMRepository, std::string iToken)
    : _paths(std::move(iPaths)), _plmRepository(ResolvePLMRepository(iPLMRepository)), _token(std::move(iToken)),
      _pCache(std::make_unique<Cache>()) {
  // What the PLM chooser offers, read once; adding a standard reads the file again.
  std::string unusable; // said when a standard is added; the page then offers none
  LoadPLMRepository(_plmRepository, unusable);
}

ZEPAppLive::~ZEPAppLive() = default;

void ZEPAppLive::SessionLocked() {
  std::string stamp = FilesStamp(_paths); // before reading: a write in between moves it again
  if (_pCache->session && _pCache->stamp == stamp) return;
  _pCache->session.reset(); // one session at a time: the host's repositories are the process's
  _pCache->shots.clear();
  _pCache->opening.clear();
  _pCache->session = std::make_unique<LiveSession>(_paths, _plmRepository);
  _pCache->stamp = std::move(stamp);
  for (const ZEPAppPage& page : AppPages()) {
    std::vector<ZEPAppControl> controls;
    try {
      _pCache->session->Open(page, {}, controls);
    } catch (const BadRequest&) {
      continue; // said when the page is asked for
    }
    if (const int range = ShownRange(controls)) _pCache->opening[page.name] = range;
  }
}

ZEPAppRanges ZEPAppLive::RangesLocked(const ZEPAppRanges& iRanges) const {
  ZEPAppRanges ranges = _pCache->opening; // a page left out shows the range it opens on
  for (auto& [page, range] : ranges)
    if (const auto asked = iRanges.find(page); asked != iRanges.end()) range = asked->second;
  return ranges;
}

void ZEPAppLive::ShootLocked(const ZEPAppRanges& iRanges) {
  if (!_pCache->shots.empty() && _pCache->ranges == iRanges) return;
  _pCache->shots.clear();
  for (const ZEPAppPage& page : AppPages()) _pCache->shots.push_back(Shoot(*_pCache->session, page, iRanges));
  _pCache->ranges = iRanges;
}

nlohmann::json ZEPAppLive::ProblemsLocked() const {
  nlohmann::json state = _pCache->session->Problems();
  const ZEPAppFileError* fault = _pCache->session->File().AdminFault();
  state["adminFault"] = fault ? fault->Text() : "";
  state["settings"] = _paths.user;
  state["admin"] = _paths.admin;
  state["stamp"] = _pCache->stamp;
  return state;
}

ZEPAppLiveAnswer ZEPAppLive::Handle(const std::string& iMethod, const std::string& iPath, const std::string& iBody) {
  ZEPAppLiveAnswer answer;
  try {
    const bool get = iMethod == "GET" || iMethod == "HEAD", post = iMethod == "POST";
    if (iPath == "/") {
      if (!get) throw std::make_pair(405, std::string());
      return Document();
    }
    if (iPath == "/api/stamp") {
      if (!get) throw std::make_pair(405, std::string());
      answer.body = Dump({{"stamp", FilesStamp(_paths)}});
      return answer;
    }
    if (iPath == "/api/state") {
      if (!post) throw std::make_pair(405, std::string());
      const nlohmann::json body = ParseBody(iBody);
      const ZEPAppRanges ranges = RangesField(body);
      std::lock_guard<std::mutex> lock(_work);
      answer.body = StateLocked(ranges);
      return answer;
    }
    if (iPath == "/api/change") {
      if (!post) throw std::make_pair(405, std::string());
      const nlohmann::json body = ParseBody(iBody);
      const std::string page = TextField(body, "page"), control = TextField(body, "control");
      const std::string value = TextField(body, "value");
      std::string since;
      if (const auto it = body.find("since"); it != body.end() && !it->is_null()) since = TextField(body, "since");
      answer.body = Change(page, control, value, RangesField(body), since);
      return answer;
    }
    answer.status = 404;
    answer.body = Dump({{"error", "nothing here: this server answers its own page and API only"}});
  } catch (const std::pair<int, std::string>&) {
    answer.status = 405;
    answer.body = Dump({{"error", "that method is not used here"}});
  } catch (const BadRequest& e) {
    answer.status = 400;
    answer.body = Dump({{"error", e.reason}});
  } catch (const std::exception& e) {
    answer.status = 500;
    answer.body = Dump({{"error", std::string("unexpected failure: ") + e.what()}});
  } catch (...) {
    answer.status = 500;
    answer.body = Dump({{"error", "unexpected failure"}});
  }
  answer.type = "application/json";
  answer.headers.clear();
  return answer;
}

// The dialog as a page of its own, with its live script.
ZEPAppLiveAnswer ZEPAppLive::Document() {
  std::string document;
  {
    std::lock_guard<std::mutex> lock(_work);
    SessionLocked();
    const ZEPAppRanges ranges = RangesLocked({});
    std::vector<ZEPAppRenderPage> rendered;
    _pCache->shots.clear();
    for (const ZEPAppPage& page : AppPages()) {
      rendered.emplace_back();
      _pCache->shots.push_back(Shoot(*_pCache->session, page, ranges, &rendered.back()));
    }
    _pCache->ranges = ranges;
    const ZEPAppFileError* fault = _pCache->session->File().AdminFault();
    const ZEPAppRenderContext context{_paths.user, _paths.admin, std::string(kAppName) + " " + kAppVersion,
                                      fault ? fault->Text() : ""};
    document = RenderHtml(rendered, context);
  }
  const std::string nonce = NewSecret();
  ZEPAppLiveAnswer answer;
  answer.type = "text/html; charset=utf-8";
  answer.headers.emplace_back(
      "Content-Security-Policy",
      "default-src 'none'; style-src 'unsafe-inline'; img-src data:; connect-src 'self'; "
      "script-src 'nonce-" + nonce + "'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
  answer.body = LivePage(document, _token, nonce);
  return answer;
}

std::string ZEPAppLive::StateLocked(const ZEPAppRanges& iRanges) {
  SessionLocked();
  ShootLocked(RangesLocked(iRanges));
  nlohmann::json state = ProblemsLocked();
  nlohmann::json pages = nlohmann::json::array();
  for (const PageShot& shot : _pCache->shots) pages.push_back(PageJson(shot));
  state["pages"] = std::move(pages);
  return Dump(state);
}

// The set command's path, on the files as they are now. The answer says what changed on the
// pages the user sees, from the files' state "before" (what the page shows when its stamp is
// that one) to the state at "stamp".
std::string ZEPAppLive::Change(const std::string& iPage, const std::string& iControl, const std::string& iValue,
                               const ZEPAppRanges& iRanges, const std::string& iSince) {
  std::lock_guard<std::mutex> lock(_work);
  const ZEPAppPage* page = FindPage(iPage);
  if (!page) {
    std::vector<std::string> names;
    for (const ZEPAppPage& p : AppPages()) names.push_back(p.name);
    throw BadRequest{"unknown page \"" + iPage + "\"." + DidYouMean(iPage, names)};
  }
  SessionLocked();
  const std::string before = _pCache->stamp;
  ZEPAppRanges ranges = RangesLocked(iRanges);
  ShootLocked(ranges);
  // Should anything below fail half-way, every page is drawn again at the next request.
  struct Redraw {
    std::vector<PageShot>& shots;
    bool done = false;
    ~Redraw() {
      if (!done) shots.clear();
    }
  } redraw{_pCache->shots};
  LiveSession& session = *_pCache->session;
  ZEPAppOutcome outcome;
  std::vector<ZEPAppControl> controls;
  session.Open(*page, ranges, controls);
  const ZEPAppControl* control = FindPageControl(controls, iControl);
  if (!control) {
    redraw.done = true; // nothing was operated
    std::vector<std::string> names;
    for (const ZEPAppControl& c : controls) names.push_back(c.name);
    throw BadRequest{"unknown control \"" + iControl + "\" on page " + page->name + "." +
                     DidYouMean(iControl, names)};
  }
  std::vector<const ZEPAppPage*> affected = {page};
  if (!session.Loaded()) { // as for every command that writes: faulty files stop it
    outcome.code = kExitFile;
    const nlohmann::json problems = session.Problems();
    for (const auto& e : problems["errors"]) outcome.message += e.get<std::string>() + "\n";
    outcome.message += "nothing was changed; correct or remove the faulty file, then try again";
  } else {
    // The other pages showing the control's settings, known before the change re-lists it.
    const std::set<std::string> settings = SettingsShown(*page, {*control});
    for (const ZEPAppPage& other : AppPages())
      if (&other != page && session.Shows(other, settings)) affected.push_back(&other);
    outcome = session.Core().Change(controls, *control, iValue);
    session.Forget(*page);
    if (const int range = ShownRange(controls); range && ranges.count(page->name))
      ranges[page->name] = range; // the range combo
  }
  // The pages drawn again, each with its shot as the asker saw it; the others did not change.
  std::vector<std::pair<std::size_t, PageShot>> redrawn;
  if (outcome.code == kExitFile || outcome.code == kExitFailure || control->opensNewerDialog) {
    // Read again from the files, as a command after this one would: a save that failed left
    // the pages unlike the files, and a dialog of the newer framework left open ends with its
    // session (between requests nothing is open).
    std::vector<PageShot> shown = std::move(_pCache->shots);
    _pCache->shots.clear();
    _pCache->stamp.clear();
    SessionLocked();
    ShootLocked(ranges);
    for (std::size_t i = 0; i < shown.size(); ++i) redrawn.emplace_back(i, std::move(shown[i]));
  } else {
    // The session holds what it saved: the page changed and the pages showing its settings are
    // drawn again, the others stay as they were.
    if (outcome.changed) {
      for (const ZEPAppPage* other : affected)
        if (other != page) session.Reopen(*other);
      _pCache->stamp = FilesStamp(_paths);
    }
    _pCache->ranges = ranges;
    const std::vector<ZEPAppPage>& all = AppPages();
    for (std::size_t i = 0; i < all.size(); ++i)
      if (std::find(affected.begin(), affected.end(), &all[i]) != affected.end()) {
        redrawn.emplace_back(i, std::move(_pCache->shots[i]));
        _pCache->shots[i] = Shoot(session, all[i], ranges);
      }
  }
  redraw.done = true;
  nlohmann::json answer = ProblemsLocked();
  answer.update(nlohmann::json{{"ok", outcome.code == kExitOk},
                               {"code", outcome.code},
                               {"changed", outcome.changed},
                               {"message", outcome.message},
                               {"warning", outcome.warning},
                               {"page", page->name},
                               {"control", iControl},
                               {"before", before}});
  if (iSince == before) { // what the asker shows: the difference is enough
    nlohmann::json pages = nlohmann::json::array();
    for (const auto& [i, shot] : redrawn)
      if (nlohmann::json delta = PageDelta(shot, _pCache->shots[i]); !delta.is_null())
        pages.push_back(std::move(delta));
    answer["pages"] = std::move(pages);
  } else {
    nlohmann::json state = ProblemsLocked();
    nlohmann::json pages = nlohmann::json::array();
    for (const PageShot& shot : _pCache->shots) pages.push_back(PageJson(shot));
    state["pages"] = std::move(pages);
    answer["state"] = std::move(state);
  }
  return Dump(answer);
}

} // namespace zepapp
