#include "ZEPAppLive.h"

#include "ZEPAppAdminFiles.h"
#include "ZEPAppInfo.h"
#include "ZEPAppKeys.h"
#include "ZEPAppRender.h"
#include "ZEPAppServePage.h"
#include "ZEPAppSession.h"
#include "ZEPAppStandards.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <random>

#include <sys/stat.h>

namespace zepapp {

namespace {

std::string FileStamp(const std::string& iPath) {
  if (iPath.empty()) return "-";
  struct stat st {};
  if (stat(iPath.c_str(), &st) != 0) return "missing:" + std::to_string(errno);
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
}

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

  // The page opened once, its controls showing iRanges' range for it.
  ZEPDlgFrame* Open(const ZEPAppPage& iPage, const ZEPAppRanges& iRanges, std::vector<ZEPAppControl>& oControls) {
    const auto range = iRanges.find(iPage.name);
    std::string error;
    const bool ranged = range != iRanges.end() && _session.Controls(iPage, 0, oControls, error) == kExitOk &&
                        ShownRange(oControls) != 0; // a range asked of a page without one changes nothing
    if (_session.Controls(iPage, ranged ? range->second : 0, oControls, error) != kExitOk)
      throw BadRequest{iPage.name + ": " + error};
    return _session.Open(iPage);
  }

private:
  ZEPAppSession _session;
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
  if (ZEPSysDynamicCast<ZEPComboColor>(iControl.inner)) ioJson["colour"] = true;
  if (auto* spinner = ZEPSysDynamicCast<ZEPDlgSpinner>(iControl.inner)) {
    double lo = 0, hi = 0, step = 0;
    spinner->GetMinMaxStep(lo, hi, step);
    const double shownStep = spinner->ToDisplay(step) - spinner->ToDisplay(0);
    if (step > 0 && std::isfinite(shownStep)) ioJson["step"] = shownStep;
  }
  ioJson["inDialog"] = iControl.subDialog != nullptr;
}

// Every page of the session: each drawn as render draws it, with its controls marked for the
// script, and each control as show --json describes it. oDocument: the whole dialog as well.
nlohmann::json PagesState(LiveSession& ioSession, const ZEPAppRanges& iRanges, const ZEPAppSettingsPaths& iPaths,
                          std::string* oDocument) {
  nlohmann::json pages = nlohmann::json::array();
  std::vector<ZEPAppRenderPage> rendered;
  for (const ZEPAppPage& page : AppPages()) {
    std::vector<ZEPAppControl> controls;
    ZEPDlgFrame* frame = ioSession.Open(page, iRanges, controls);
    ZEPAppRenderPage shown = RenderedPage(page, frame, controls);
    nlohmann::json list = nlohmann::json::array();
    for (const ZEPAppControl& c : controls) {
      shown.controlOf[c.inner] = c.name;
      nlohmann::json j = ioSession.Core().Describe(page, controls, c).Json();
      AddLiveFields(controls, c, j);
      list.push_back(std::move(j));
    }
    pages.push_back({{"page", page.name},
                     {"title", page.title},
                     {"range", ShownRange(controls)},
                     {"html", RenderPageHtml(shown)},
                     {"controls", std::move(list)}});
    rendered.push_back(std::move(shown));
  }
  if (oDocument) {
    const ZEPAppFileError* fault = ioSession.File().AdminFault();
    const ZEPAppRenderContext context{iPaths.user, iPaths.admin, std::string(kAppName) + " " + kAppVersion,
                                      fault ? fault->Text() : ""};
    *oDocument = RenderHtml(rendered, context);
  }
  nlohmann::json state = ioSession.Problems();
  const ZEPAppFileError* fault = ioSession.File().AdminFault();
  state["adminFault"] = fault ? fault->Text() : "";
  state["settings"] = iPaths.user;
  state["admin"] = iPaths.admin;
  state["pages"] = std::move(pages);
  return state;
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

std::string SettingsStamp(const ZEPAppSettingsPaths& iPaths) {
  std::string stamp = FileStamp(iPaths.user) + "|" + FileStamp(iPaths.admin);
  // A drop-in policy file added, changed or removed shows too.
  std::vector<std::string> dropins;
  std::string error;
  if (!iPaths.admin.empty() && !DropInFiles(iPaths.admin, dropins, error)) stamp += "|" + error;
  for (const std::string& path : dropins) stamp += "|" + path + "=" + FileStamp(path);
  return stamp;
}

// ---- the requests -------------------------------------------------------------------------------
ZEPAppLive::ZEPAppLive(ZEPAppSettingsPaths iPaths, std::string iPLMRepository, std::string iToken)
    : _paths(std::move(iPaths)), _plmRepository(ResolvePLMRepository(iPLMRepository)), _token(std::move(iToken)) {}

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
      answer.body = Dump({{"stamp", SettingsStamp(_paths)}});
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
      answer.body = Change(page, control, value, RangesField(body));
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
    LiveSession session(_paths, _plmRepository);
    PagesState(session, {}, _paths, &document);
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
  // The stamp before reading: a write in between shows as a newer stamp at the next poll.
  const std::string stamp = SettingsStamp(_paths);
  std::string unusable; // said when a standard is added; the page then offers none
  LoadPLMRepository(_plmRepository, unusable);
  LiveSession session(_paths, _plmRepository);
  nlohmann::json state = PagesState(session, iRanges, _paths, nullptr);
  state["stamp"] = stamp;
  return Dump(state);
}

// The set command's path, on the files as they are now.
std::string ZEPAppLive::Change(const std::string& iPage, const std::string& iControl, const std::string& iValue,
                               ZEPAppRanges iRanges) {
  std::lock_guard<std::mutex> lock(_work);
  const ZEPAppPage* page = FindPage(iPage);
  if (!page) {
    std::vector<std::string> names;
    for (const ZEPAppPage& p : AppPages()) names.push_back(p.name);
    throw BadRequest{"unknown page \"" + iPage + "\"." + DidYouMean(iPage, names)};
  }
  ZEPAppOutcome outcome;
  {
    LiveSession session(_paths, _plmRepository);
    std::vector<ZEPAppControl> controls;
    session.Open(*page, iRanges, controls);
    const ZEPAppControl* control = FindPageControl(controls, iControl);
    if (!control) {
      std::vector<std::string> names;
      for (const ZEPAppControl& c : controls) names.push_back(c.name);
      throw BadRequest{"unknown control \"" + iControl + "\" on page " + page->name + "." +
                       DidYouMean(iControl, names)};
    }
    if (!session.Loaded()) { // as for every command that writes: faulty files stop it
      outcome.code = kExitFile;
      const nlohmann::json problems = session.Problems();
      for (const auto& e : problems["errors"]) outcome.message += e.get<std::string>() + "\n";
      outcome.message += "nothing was changed; correct or remove the faulty file, then try again";
    } else {
      outcome = session.Core().Change(controls, *control, iValue);
      if (const int range = ShownRange(controls)) iRanges[page->name] = range; // the range combo
    }
  }
  return Dump({{"ok", outcome.code == kExitOk},
               {"code", outcome.code},
               {"changed", outcome.changed},
               {"message", outcome.message},
               {"warning", outcome.warning},
               {"page", page->name},
               {"control", iControl},
               {"state", nlohmann::json::parse(StateLocked(iRanges))}});
}

} // namespace zepapp
