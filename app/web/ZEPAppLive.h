// What the live options dialog answers, apart from how it travels: the page, the files' stamp,
// the state of every page and the changes the user makes, each as one request and its answer.
// The HTTP server (ZEPAppServe) checks who asks and carries these; tests call them directly.
#pragma once

#include "ZEPAppSettingsFile.h"

#include <map>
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

// What identifies the current contents of both files (device, inode, size, modification and
// change times): it differs as soon as either file is written, replaced, created or removed.
std::string SettingsStamp(const ZEPAppSettingsPaths& iPaths);

// The dialog's requests:
//   GET  /             the dialog, as render draws it, with the script that makes it live
//   GET  /api/stamp    {"stamp"}: changes whenever either settings file changes
//   POST /api/state    {"ranges"?}  ->  the state of every page
//   POST /api/change   {"page", "control", "value", "ranges"?}  ->  {"ok", "code", "message",
//                      "page", "control", "state"}: the control operated as set does
// Malformed bodies are answered 400 with {"error"}; unknown paths 404, other methods 405.
class ZEPAppLive {
public:
  // iPLMRepository: the PLM repository file the chooser lists, as --plm-repository gives it
  // (empty: the environment's or the shipped one). iToken: what the page's
  // script sends with every request.
  ZEPAppLive(ZEPAppSettingsPaths iPaths, std::string iPLMRepository, std::string iToken);

  // One request; never throws. Requests may come from several threads: the pages, the driver
  // and the store are worked on by one at a time, as on the framework's user-interface thread.
  ZEPAppLiveAnswer Handle(const std::string& iMethod, const std::string& iPath, const std::string& iBody);

  const ZEPAppSettingsPaths& Paths() const { return _paths; }

private:
  ZEPAppLiveAnswer Document();
  std::string StateLocked(const ZEPAppRanges& iRanges);
  std::string Change(const std::string& iPage, const std::string& iControl, const std::string& iValue,
                     ZEPAppRanges iRanges);

  ZEPAppSettingsPaths _paths;
  std::string _plmRepository, _token;
  std::mutex _work;
};

// 128 bits from the system's random source, as hexadecimal.
std::string NewSecret();

} // namespace zepapp
