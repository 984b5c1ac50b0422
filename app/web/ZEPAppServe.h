// The live options dialog, drafting-options serve: an HTTP server on the loopback address that
// draws the pages as render does and operates their controls as set does, each change saved at
// once; the open page follows what other programs change in the settings files.
#pragma once

#include "ZEPAppLive.h"
#include "ZEPAppSettingsFile.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace zepapp {

// The largest request body taken; a larger one is answered 413.
inline constexpr std::size_t kServeMaxBody = 64 * 1024;

// How long the server waits on a client before letting its connection go.
struct ZEPAppServeTimes {
  std::chrono::milliseconds idle{2000};     // for a connection's next request to begin
  std::chrono::milliseconds request{5000};  // for a begun request's header and body, in all
  std::chrono::milliseconds answer{10000};  // for the client to take an answer
};

// The server. Every request needs the token (query parameter token, or header X-Token) and
// a Host header naming 127.0.0.1; a request with an Origin header other than the page's own
// (http://127.0.0.1:PORT) is refused too: all answered 403. A request repeating Host,
// Content-Length, Transfer-Encoding, Origin or X-Token, or framing its body both ways, is
// answered 400; a body over kServeMaxBody 413, however it is framed. What it answers is
// ZEPAppLive's. Nothing else is served: no request reaches the file system beyond the two
// settings files.
class ZEPAppServer {
public:
  // iPLMRepository: the PLM repository file the chooser lists, as --plm-repository gives it
  // (empty: the environment's or the shipped one).
  explicit ZEPAppServer(ZEPAppSettingsPaths iPaths, const std::string& iPLMRepository = "",
                        ZEPAppServeTimes iTimes = {});
  ~ZEPAppServer(); // stops
  ZEPAppServer(const ZEPAppServer&) = delete;
  ZEPAppServer& operator=(const ZEPAppServer&) = delete;

  // Listens on 127.0.0.1:iPort (0: a free port) and serves on threads of its own (they start
  // with the signal mask of the caller). False with oError when the port cannot be had.
  bool Start(int iPort, std::string& oError);
  // Stops listening, lets the requests being worked on finish (a save is never cut short)
  // and returns once every thread of the server has ended.
  void Stop();
  bool Running() const;
  int Port() const;
  const std::string& Token() const;
  // http://127.0.0.1:PORT/?token=TOKEN
  std::string Url() const;

private:
  struct Impl;
  std::unique_ptr<Impl> _pImpl;
};

struct ZEPAppServeOptions {
  int port = 0;      // 0: a free port
  bool open = true;  // ask the desktop to open the page
  std::string standards, plmRepository; // --standards and --plm-repository as given
};

// The serve command: loads the files once as reading commands do (a file that cannot be read
// at all stops it with kExitFile), prints the address with its token, asks the desktop to open
// it, and serves until SIGINT or SIGTERM; then kExitOk.
int RunServe(const ZEPAppSettingsPaths& iPaths, const ZEPAppServeOptions& iOptions, std::ostream& out,
             std::ostream& err);

} // namespace zepapp
