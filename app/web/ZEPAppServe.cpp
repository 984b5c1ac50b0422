#include "ZEPAppServe.h"

#include "ZEPAppLive.h"
#include "ZEPAppRender.h"
#include "ZEPAppSession.h"
#include "ZEPAppStandards.h"

#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zepapp {

namespace {

const char* const kLoopback = "127.0.0.1";

// Compares in a time that does not depend on where the texts differ.
bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

} // namespace

// ---- the server ----------------------------------------------------------------------------------
struct ZEPAppServer::Impl {
  ZEPAppSettingsPaths paths;
  std::string token = NewSecret();
  std::unique_ptr<ZEPAppLive> live;
  httplib::Server http;
  std::thread thread;
  std::atomic<int> port{0};
  std::atomic<bool> running{false};
  // Held while a request is worked on, so that stopping lets a save finish.
  std::mutex work;

  bool Allowed(const httplib::Request& iRequest, std::string& oWhy) const {
    const std::string host = iRequest.get_header_value("Host");
    if (host != kLoopback && host != std::string(kLoopback) + ":" + std::to_string(port.load())) {
      oWhy = "this server answers requests for " + std::string(kLoopback) + " only";
      return false;
    }
    std::string given = iRequest.get_param_value("token");
    if (given.empty()) given = iRequest.get_header_value("X-Token");
    if (!SameSecret(given, token)) {
      oWhy = "the token is missing or wrong: open the address that drafting-options serve printed";
      return false;
    }
    return true;
  }

  void Serve(const httplib::Request& req, httplib::Response& res) {
    ZEPAppLiveAnswer answer;
    {
      std::lock_guard<std::mutex> lock(work);
      answer = live->Handle(req.method, req.path, req.body);
    }
    res.status = answer.status;
    for (const auto& [name, value] : answer.headers) res.set_header(name, value);
    res.set_content(std::move(answer.body), answer.type);
  }

  void Routes() {
    http.set_payload_max_length(kServeMaxBody);
    // The library's own socket options add SO_REUSEPORT, with which a second program of the
    // same user binds the very port this one listens on and takes part of its requests.
    http.set_socket_options([](socket_t iSocket) {
      const int yes = 1;
      setsockopt(iSocket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // An idle connection the browser keeps open holds a thread until this runs out, and the
    // server's end waits for every thread: one second, still more than the page's polling.
    http.set_keep_alive_timeout(1);
    http.set_read_timeout(2); // a request on the loopback arrives at once
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Cache-Control", "no-store"},
                              {"Referrer-Policy", "no-referrer"},
                              {"X-Frame-Options", "DENY"}});
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      std::string why;
      if (Allowed(req, why)) {
        // The library would compress with gzip or Brotli when the browser offers them: on the
        // loopback that costs more time than it saves (a state: 20 ms plain, 60 ms with gzip,
        // 600 ms with Brotli at the library's fixed quality). Answers go uncompressed.
        auto& headers = const_cast<httplib::Request&>(req).headers; // the library's own request object
        for (auto at = headers.find("Accept-Encoding"); at != headers.end(); at = headers.find("Accept-Encoding"))
          headers.erase(at);
        return httplib::Server::HandlerResponse::Unhandled;
      }
      res.status = 403;
      res.set_content(why + "\n", "text/plain; charset=utf-8");
      return httplib::Server::HandlerResponse::Handled;
    });
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      std::string text = "the request could not be served";
      if (res.status == 413) text = "the request body is larger than " + std::to_string(kServeMaxBody / 1024) + " KiB";
      if (res.status == 400) text = "the request is malformed";
      res.set_content(nlohmann::json({{"error", text}}).dump(), "application/json");
    });
    // Every path and method goes to the dialog's requests, which answer 404 and 405 themselves.
    const auto serve = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
    http.Get(".*", serve);
    http.Post(".*", serve);
    http.Put(".*", serve);
    http.Patch(".*", serve);
    http.Delete(".*", serve);
  }
};

ZEPAppServer::ZEPAppServer(ZEPAppSettingsPaths iPaths, const std::string& iPLMRepository)
    : _pImpl(std::make_unique<Impl>()) {
  _pImpl->paths = iPaths;
  _pImpl->live = std::make_unique<ZEPAppLive>(std::move(iPaths), iPLMRepository, _pImpl->token);
  _pImpl->Routes();
}

ZEPAppServer::~ZEPAppServer() { Stop(); }

bool ZEPAppServer::Start(int iPort, std::string& oError) {
  Impl& s = *_pImpl;
  if (s.running) return true;
  if (iPort < 0 || iPort > 65535) {
    oError = "the port must be from 1 to 65535 (0: a free one)";
    return false;
  }
  errno = 0;
  const int port = iPort == 0 ? s.http.bind_to_any_port(kLoopback)
                              : (s.http.bind_to_port(kLoopback, iPort) ? iPort : -1);
  if (port <= 0) {
    oError = std::string("cannot listen on ") + kLoopback + ":" + std::to_string(iPort) +
             (errno ? std::string(": ") + std::strerror(errno) : std::string());
    return false;
  }
  s.port = port;
  s.running = true;
  s.thread = std::thread([&s] {
    s.http.listen_after_bind();
    s.running = false;
  });
  return true;
}

void ZEPAppServer::Stop() {
  Impl& s = *_pImpl;
  if (!s.thread.joinable()) return;
  {
    // Lets the change being worked on finish before the server goes down.
    std::lock_guard<std::mutex> lock(s.work);
    s.http.stop();
  }
  s.thread.join(); // the pool's threads end with their requests
  s.running = false;
}

bool ZEPAppServer::Running() const { return _pImpl->running; }
int ZEPAppServer::Port() const { return _pImpl->port; }
const std::string& ZEPAppServer::Token() const { return _pImpl->token; }
std::string ZEPAppServer::Url() const {
  return std::string("http://") + kLoopback + ":" + std::to_string(Port()) + "/?token=" + Token();
}

// ---- the command -------------------------------------------------------------------------------
namespace {

// Asks the desktop to open the page. The address is handed over in a file only the user can
// read, so that the token does not show in the process list; it is removed with oFolder.
pid_t OpenInBrowser(const std::string& iUrl, std::string& oFolder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "drafting-options-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return -1;
  oFolder = pattern;
  const std::string file = oFolder + "/open.html";
  const std::string url = EscapeHtml(iUrl);
  const std::string page = "<!DOCTYPE html><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url=" +
                           url + "\"><title>Drafting options</title><a href=\"" + url + "\">Drafting options</a>\n";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  const bool written = write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
  close(fd);
  if (!written) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string target = "file://" + file;
  char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(target.c_str()), nullptr};
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

} // namespace

int RunServe(const ZEPAppSettingsPaths& iPaths, const ZEPAppServeOptions& iOptions, std::ostream& out,
             std::ostream& err) {
  if (const std::string why = UseStandardsFolder(ResolveStandardsFolder(iOptions.standards)); !why.empty())
    err << "warning: " << why << "\n";
  {
    // The files as a reading command loads them: faults are warnings, an unreadable file stops.
    ZEPAppSession session;
    std::vector<ZEPAppReport> report; // the faults are in Problems()
    ZEPAppSessionOptions options;
    options.plm = ResolvePLMRepository(iOptions.plmRepository);
    options.useStandards = false; // listed once, above
    session.Start(iPaths, options, false, report);
    const nlohmann::json problems = session.Problems();
    for (const auto& w : problems["warnings"]) err << "warning: " << w.get<std::string>() << "\n";
    bool unreadable = false;
    for (const ZEPAppFileError& e : session.File().LoadErrors()) unreadable = unreadable || e.unreadable;
    for (const auto& e : problems["errors"]) err << (unreadable ? "error: " : "warning: ") << e.get<std::string>() << "\n";
    if (unreadable) return kExitFile;
    if (!session.Loaded())
      err << "warning: no change is accepted until the faulty file is corrected\n";
  }
  // SIGINT and SIGTERM are taken by this thread alone: the server's threads, started with them
  // blocked, never see them.
  sigset_t stopSignals, previous;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
  std::signal(SIGPIPE, SIG_IGN); // a browser that goes away mid-answer
  int rc = kExitOk;
  {
    ZEPAppServer server(iPaths, iOptions.plmRepository);
    std::string error;
    if (!server.Start(iOptions.port, error)) {
      err << "error: " << error << "\n";
      rc = kExitFailure;
    } else {
      out << "The drafting options dialog is served at\n  " << server.Url() << "\n"
          << "settings: " << (iPaths.user.empty() ? "none" : iPaths.user) << "\n"
          << "administrator's settings: " << (iPaths.admin.empty() ? "none" : iPaths.admin) << "\n"
          << "Stop it with Ctrl+C." << std::endl;
      std::string folder;
      pid_t opener = iOptions.open ? OpenInBrowser(server.Url(), folder) : -1;
      if (iOptions.open && opener < 0)
        out << "(no browser could be opened: open the address above yourself)" << std::endl;
      while (server.Running()) {
        const timespec wait{0, 200 * 1000 * 1000};
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0) break;
        if (opener > 0 && waitpid(opener, nullptr, WNOHANG) != 0) opener = -1;
      }
      if (!server.Running()) {
        err << "error: the server stopped on its own\n";
        rc = kExitFailure;
      }
      server.Stop();
      if (opener > 0) waitpid(opener, nullptr, WNOHANG);
      std::error_code ec;
      if (!folder.empty()) std::filesystem::remove_all(folder, ec);
      out << "Stopped." << std::endl;
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return rc;
}

} // namespace zepapp
