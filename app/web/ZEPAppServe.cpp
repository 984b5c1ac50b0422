#include "ZEPAppServe.h"

#include "ZEPAppLive.h"
#include "ZEPAppRender.h"
#include "ZEPAppSession.h"
#include "ZEPAppStandards.h"

// The HTTP library (Boost.Beast over Boost.Asio, header-only) is read by this file alone.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <cctype>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zepapp {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

const char* const kLoopback = "127.0.0.1";
// A request line and its header fields; the token in the address is the longest part.
constexpr std::size_t kHeaderLimit = 16 * 1024;
// What is read of a refused request's remaining body before the connection is closed, so that
// the client reads the refusal instead of a reset.
constexpr std::size_t kDrainLimit = 1024 * 1024;
constexpr auto kDrainTime = std::chrono::seconds(1);
// Fields a request carries once at most: with two, which one was checked would be a guess.
const std::array<const char*, 5> kSingleFields = {"Host", "Content-Length", "Transfer-Encoding", "Origin", "X-Token"};
// Sent with every answer.
const std::array<std::pair<const char*, const char*>, 4> kSecurityHeaders = {{
    {"X-Content-Type-Options", "nosniff"},
    {"Cache-Control", "no-store"},
    {"Referrer-Policy", "no-referrer"},
    {"X-Frame-Options", "DENY"},
}};

// Compares in a time that does not depend on where the texts differ.
bool SameSecret(beast::string_view a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string PercentDecoded(beast::string_view iText) {
  std::string text;
  for (std::size_t i = 0; i < iText.size(); ++i) {
    if (iText[i] == '%' && i + 2 < iText.size() && std::isxdigit(static_cast<unsigned char>(iText[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(iText[i + 2]))) {
      text += static_cast<char>(std::stoi(std::string(iText.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      text += iText[i] == '+' ? ' ' : iText[i];
    }
  }
  return text;
}

// The first value of the query parameter iName in a request target.
std::optional<std::string> QueryValue(beast::string_view iTarget, beast::string_view iName) {
  const std::size_t query = iTarget.find('?');
  if (query == beast::string_view::npos) return std::nullopt;
  beast::string_view rest = iTarget.substr(query + 1);
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const beast::string_view pair = rest.substr(0, rest.find('&'));
    rest.remove_prefix(std::min(rest.size(), pair.size() + 1));
    const std::size_t equal = pair.find('=');
    if (PercentDecoded(pair.substr(0, equal)) == iName)
      return equal == beast::string_view::npos ? std::string() : PercentDecoded(pair.substr(equal + 1));
  }
  return std::nullopt;
}

} // namespace

// ---- the server ----------------------------------------------------------------------------------
// One thread does every connection's input and output, each with its deadlines, so that slow or
// idle clients cost a socket each and delay nobody; the requests themselves are worked on by
// two more threads, so that a long save does not hold up the reading of other requests.
struct ZEPAppServer::Impl {
  struct Connection;

  ZEPAppSettingsPaths paths;
  ZEPAppServeTimes times;
  std::string token = NewSecret();
  std::unique_ptr<ZEPAppLive> live;
  std::atomic<int> port{0};
  std::atomic<bool> running{false}, stopping{false};
  // The open connections, closed when the server stops. Declared before the threads and the
  // I/O context, so that it outlives the connections they may still hold.
  std::mutex connectionsMutex;
  std::set<Connection*> connections;
  asio::io_context io{1};
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
  std::optional<tcp::acceptor> acceptor;
  asio::steady_timer acceptAgain{io};
  std::optional<asio::thread_pool> workers;
  std::thread thread;

  std::string Origin() const { return std::string("http://") + kLoopback + ":" + std::to_string(port.load()); }

  // Why the request is refused (403), or nothing.
  std::string Refusal(const http::request_header<>& iRequest) const {
    const beast::string_view host = iRequest[http::field::host];
    if (host != kLoopback && host != std::string(kLoopback) + ":" + std::to_string(port.load()))
      return "this server answers requests for " + std::string(kLoopback) + " only";
    // A page of another site may send to this address what a form can, the token too if it
    // learnt it: the browser names that page in Origin.
    if (const auto origin = iRequest.find(http::field::origin);
        origin != iRequest.end() && origin->value() != Origin())
      return "requests from other pages than the dialog's own (" + Origin() + ") are refused";
    const std::optional<std::string> given = QueryValue(iRequest.target(), "token");
    if (!SameSecret(given && !given->empty() ? beast::string_view(*given) : iRequest["X-Token"], token))
      return "the token is missing or wrong: open the address that drafting-options serve printed";
    return std::string();
  }

  void Accept();
  void CloseAll();
};

struct ZEPAppServer::Impl::Connection : std::enable_shared_from_this<Connection> {
  Impl& server;
  beast::tcp_stream stream;
  beast::flat_buffer buffer{kHeaderLimit + kServeMaxBody};
  std::optional<http::request_parser<http::string_body>> parser;
  http::response<http::string_body> answer;
  bool working = false; // a request taken: its answer is given even when the server stops

  Connection(Impl& iServer, tcp::socket iSocket) : server(iServer), stream(std::move(iSocket)) {
    beast::error_code ec;
    stream.socket().set_option(tcp::no_delay(true), ec); // small answers, sent at once
    std::lock_guard<std::mutex> lock(server.connectionsMutex);
    server.connections.insert(this);
  }
  ~Connection() {
    std::lock_guard<std::mutex> lock(server.connectionsMutex);
    server.connections.erase(this);
  }

  // The next request: a connection that sends nothing for the idle time is let go; once its
  // first bytes are there, the whole header must follow within the request time, however
  // slowly it trickles in.
  void Next() {
    if (server.stopping) return Close();
    if (buffer.size() > 0) return ReadHeader();
    stream.expires_after(server.times.idle);
    stream.async_read_some(buffer.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      if (ec) return self->Close();
      self->buffer.commit(n);
      self->ReadHeader();
    });
  }
  void ReadHeader() {
    parser.emplace();
    parser->header_limit(kHeaderLimit);
    parser->body_limit(kServeMaxBody); // counted over the chunks of a chunked body too
    stream.expires_after(server.times.request);
    http::async_read_header(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Failed(ec);
      self->HeaderRead();
    });
  }
  void HeaderRead() {
    const http::request_header<>& request = parser->get();
    for (const char* field : kSingleFields)
      if (request.count(field) > 1) return Refuse(http::status::bad_request, std::string("the request repeats ") + field);
    if (request.count(http::field::transfer_encoding) && !parser->chunked())
      return Refuse(http::status::bad_request, "the only transfer coding taken is chunked");
    if (beast::iequals(request[http::field::expect], "100-continue")) {
      static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
      return asio::async_write(stream, asio::buffer(kContinue, sizeof kContinue - 1),
                               [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (ec) return self->Close();
                                 self->ReadBody();
                               });
    }
    ReadBody();
  }
  void ReadBody() {
    http::async_read(stream, buffer, *parser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Failed(ec);
      self->Work();
    });
  }
  // A request that could not be read: answered when it was malformed, else let go.
  void Failed(beast::error_code ec) {
    if (ec == http::error::body_limit)
      return Refuse(http::status::payload_too_large,
                    "the request body is larger than " + std::to_string(kServeMaxBody / 1024) + " KiB");
    if (ec == http::error::header_limit)
      return Refuse(http::status::request_header_fields_too_large, "the request's header is too large");
    if (ec.category() == http::make_error_code(http::error::bad_method).category() && ec != http::error::end_of_stream &&
        ec != http::error::partial_message)
      return Refuse(http::status::bad_request, "the request is malformed");
    Close(); // gone, timed out, or reset
  }

  void Work() {
    if (server.stopping) return Close();
    const http::request<http::string_body>& request = parser->get();
    if (std::string why = server.Refusal(request); !why.empty()) {
      ZEPAppLiveAnswer refused;
      refused.status = 403;
      refused.type = "text/plain; charset=utf-8";
      refused.body = why + "\n";
      return Answer(std::move(refused));
    }
    const beast::string_view target = request.target();
    working = true;
    asio::post(*server.workers, [self = shared_from_this(), method = std::string(request.method_string()),
                                 path = std::string(target.substr(0, target.find('?'))),
                                 body = std::move(parser->get().body())]() mutable {
      ZEPAppLiveAnswer answer = self->server.live->Handle(method, path, body);
      Impl& server = self->server;
      asio::post(server.io, [self = std::move(self), answer = std::move(answer)]() mutable {
        self->Answer(std::move(answer));
      });
    });
  }

  void Answer(ZEPAppLiveAnswer iAnswer, bool iKeepAlive = true) {
    const http::request<http::string_body>& request = parser->get();
    answer = {};
    answer.version(request.version());
    answer.result(static_cast<unsigned>(iAnswer.status));
    for (const auto& [field, value] : kSecurityHeaders) answer.set(field, value);
    answer.set(http::field::content_type, iAnswer.type);
    for (const auto& [name, value] : iAnswer.headers) answer.set(name, value);
    const bool keep = iKeepAlive && request.keep_alive() && !server.stopping;
    answer.keep_alive(keep);
    const std::size_t length = iAnswer.body.size();
    if (request.method() != http::verb::head) answer.body() = std::move(iAnswer.body);
    answer.content_length(length);
    stream.expires_after(server.times.answer);
    http::async_write(stream, answer, [self = shared_from_this(), keep](beast::error_code ec, std::size_t) {
      self->working = false;
      if (ec) return self->Close();
      if (!keep) return self->Linger();
      self->Next();
    });
  }
  // A refusal of a request that cannot be read to its end: answered, and the connection closed.
  void Refuse(http::status iStatus, const std::string& iWhy) {
    ZEPAppLiveAnswer refused;
    refused.status = static_cast<int>(iStatus);
    refused.body = nlohmann::json({{"error", iWhy}}).dump();
    Answer(std::move(refused), false);
  }
  // Ends the connection once the answer is sent: what the client still sends is read and
  // dropped for a moment (a bounded amount), so that it sees the answer rather than a reset.
  void Linger() {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream.expires_after(kDrainTime);
    Drain(0);
  }
  void Drain(std::size_t iDrained) {
    buffer.clear();
    stream.async_read_some(buffer.prepare(16384), [self = shared_from_this(), iDrained](beast::error_code ec, std::size_t n) {
      if (ec || iDrained + n > kDrainLimit || self->server.stopping) return self->Close();
      self->Drain(iDrained + n);
    });
  }
  void Close() {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream.close();
  }
};

void ZEPAppServer::Impl::Accept() {
  acceptor->async_accept(io, [this](beast::error_code ec, tcp::socket iSocket) {
    if (stopping) return;
    if (!ec) {
      std::make_shared<Connection>(*this, std::move(iSocket))->Next();
      return Accept();
    }
    // Out of descriptors, most likely: the open connections' deadlines free some.
    acceptAgain.expires_after(std::chrono::milliseconds(100));
    acceptAgain.async_wait([this](beast::error_code iCancelled) {
      if (!iCancelled && !stopping) Accept();
    });
  });
}

// Stops listening and closes every connection but those whose request is being worked on:
// they close once their answer is sent.
void ZEPAppServer::Impl::CloseAll() {
  beast::error_code ec;
  acceptor->close(ec);
  acceptAgain.cancel();
  std::lock_guard<std::mutex> lock(connectionsMutex);
  for (Connection* c : connections)
    if (!c->working) c->Close();
}

ZEPAppServer::ZEPAppServer(ZEPAppSettingsPaths iPaths, const std::string& iPLMRepository, ZEPAppServeTimes iTimes)
    : _pImpl(std::make_unique<Impl>()) {
  _pImpl->paths = iPaths;
  _pImpl->times = iTimes;
  _pImpl->live = std::make_unique<ZEPAppLive>(std::move(iPaths), iPLMRepository, _pImpl->token);
}

ZEPAppServer::~ZEPAppServer() { Stop(); }

bool ZEPAppServer::Start(int iPort, std::string& oError) {
  Impl& s = *_pImpl;
  if (s.thread.joinable()) return true;
  if (iPort < 0 || iPort > 65535) {
    oError = "the port must be from 1 to 65535 (0: a free one)";
    return false;
  }
  beast::error_code ec;
  tcp::acceptor& acceptor = s.acceptor.emplace(s.io);
  const tcp::endpoint endpoint(asio::ip::make_address_v4(kLoopback), static_cast<unsigned short>(iPort));
  // SO_REUSEADDR only: with SO_REUSEPORT a second program of the same user could bind the very
  // port this one listens on and take part of its requests.
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (!ec) s.port = acceptor.local_endpoint(ec).port();
  if (ec) {
    oError = std::string("cannot listen on ") + kLoopback + ":" + std::to_string(iPort) + ": " + ec.message();
    s.acceptor.reset();
    return false;
  }
  s.keepRunning.emplace(s.io.get_executor());
  s.workers.emplace(2);
  s.running = true;
  s.Accept();
  s.thread = std::thread([&s] {
    for (;;) {
      try {
        s.io.run();
        break;
      } catch (const std::exception&) {
        // a connection's handler failed (out of memory): that connection is lost, not the server
      }
    }
    s.running = false;
  });
  return true;
}

void ZEPAppServer::Stop() {
  Impl& s = *_pImpl;
  if (!s.thread.joinable()) return;
  s.stopping = true;
  asio::post(s.io, [&s] { s.CloseAll(); });
  s.workers->join();     // the requests being worked on finish: a save is never cut short
  s.keepRunning.reset(); // the I/O thread ends once their answers are sent
  s.thread.join();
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
