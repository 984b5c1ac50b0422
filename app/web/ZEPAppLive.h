// What the live options dialog answers, apart from how it travels: the page, the files' stamp,
// the state of every page and the changes the user makes, each as one request and its answer.
// The HTTP server (ZEPAppServe) checks who asks and carries these; tests call them directly.
#pragma once

#include "ZEPAppSettingsFile.h"
#include "ZEPAppStamp.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zepapp {

// The scale range each page shows (page name to 1..5); a page left out shows the one it opens on.
using ZEPAppRanges = std::map<std::string, int>;

struct ZEPAppLiveAnswer {
  int status = 200;
  std::string type = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers; // beyond the server's own
};


// The dialog's requests:
//   GET  /             the dialog, as render draws it, with the script that makes it live
//   GET  /api/stamp    {"stamp"}: changes whenever either settings file changes
//   POST /api/state    {"ranges"?}  ->  the state of every page
//   POST /api/change   {"page", "control", "value", "ranges"?, "since"?}  ->  {"ok", "code",
//                      "message", "warning", "page", "control", "before", "stamp", "errors",
//                      "warnings", "adminFault", and "state" or "pages"}: the control operated
//                      as set does. "since": the stamp of the state the asker shows; when it
//                      is the stamp "before" the change, "pages" holds what changed (a page whose structure
//                      changed (a dialog opened or closed, another scale range) whole, as
//                      /api/state gives it, else {"page", "range", "elements": [{"key", "frame",
//                      "html"}], "controls": [...]}, the elements drawn otherwise (a frame by
//                      its opening tag) and the controls described otherwise; else "state" holds
//                      the state of every page, as /api/state gives it
// Malformed bodies are answered 400 with {"error"}; unknown paths 404, other methods 405.
class ZEPAppLive {
public:
  // iPLMRepository: the PLM repository file the chooser lists, as --plm-repository gives it
  // (empty: the environment's or the shipped one). iToken: what the page's
  // script sends with every request.
  ZEPAppLive(ZEPAppSettingsPaths iPaths, std::string iPLMRepository, std::string iToken);
  ~ZEPAppLive();
  ZEPAppLive(const ZEPAppLive&) = delete;
  ZEPAppLive& operator=(const ZEPAppLive&) = delete;

  // One request; never throws. Requests may come from several threads: the pages, the driver
  // and the store are worked on by one at a time, as on the framework's user-interface thread.
  ZEPAppLiveAnswer Handle(const std::string& iMethod, const std::string& iPath, const std::string& iBody);

  const ZEPAppSettingsPaths& Paths() const { return _paths; }

private:
  struct Cache;
  ZEPAppLiveAnswer Document();
  std::string StateLocked(const ZEPAppRanges& iRanges);
  std::string Change(const std::string& iPage, const std::string& iControl, const std::string& iValue,
                     const ZEPAppRanges& iRanges, const std::string& iSince);
  // The cached session on the files as they are now (read again once their stamp moved).
  void SessionLocked();
  // The ranges asked, and the one each other page with ranges opens on.
  ZEPAppRanges RangesLocked(const ZEPAppRanges& iRanges) const;
  // Every page drawn at those ranges, unless drawn so since the files were read.
  void ShootLocked(const ZEPAppRanges& iRanges);
  nlohmann::json ProblemsLocked() const;

  ZEPAppSettingsPaths _paths;
  std::string _plmRepository, _token;
  std::mutex _work;
  std::unique_ptr<Cache> _pCache;
};

// 128 bits from the system's random source, as hexadecimal.
std::string NewSecret();

} // namespace zepapp
