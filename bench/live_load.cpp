// The live dialog's server under load: how long GET /api/stamp and POST /api/change take, on
// a quiet server and while 256 slow or idle connections are held open (16 sending one header
// line a second, 64 silent, 176 stopped half-way through their request line), and how large
// the answers are. Loopback only; it stops by itself and prints its figures.
//   zep_live_load [requests]   (default 300 quiet, a third of that under load)
#include "LoopbackHttp.h"
#include "ZEPAppServe.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  std::vector<double> ms;
  int unanswered = 0;
  std::size_t bytes = 0;
  void Print(const char* iWhat) {
    std::sort(ms.begin(), ms.end());
    auto at = [this](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    std::printf("%-34s n=%-4zu median %8.3f ms   p99 %8.3f ms   max %8.3f ms   unanswered %d   answer %zu B\n", iWhat,
                ms.size(), at(0.5), at(0.99), ms.empty() ? 0.0 : ms.back(), unanswered, bytes);
  }
};

// iCount requests, each on a connection of its own, or all on one kept-alive connection.
// A request unanswered within 5 s counts as unanswered.
Figures Measure(int iPort, const std::string& iToken, int iCount, bool iChange, bool iKeepAlive,
                Clock::duration iBudget) {
  Figures f;
  std::unique_ptr<LoopbackConnection> kept;
  const Clock::time_point end = Clock::now() + iBudget;
  for (int i = 0; i < iCount && Clock::now() < end; ++i) {
    const std::string body = iChange ? std::string(R"({"page":"grid","control":"checkSnap","value":")") +
                                           (i % 2 ? "on" : "off") + "\"}"
                                     : std::string();
    const std::string request = LoopbackRequest(iPort, iChange ? "POST" : "GET", iChange ? "/api/change" : "/api/stamp",
                                                {{"X-Token", iToken}}, body, iKeepAlive);
    const Clock::time_point start = Clock::now();
    LoopbackAnswer answer;
    for (int attempt = 0; attempt < 2 && answer.status == 0; ++attempt) {
      if (!kept || !kept->Open() || !iKeepAlive) kept = std::make_unique<LoopbackConnection>(iPort, 5);
      if (kept->Send(request)) answer = kept->Read();
      if (answer.status == 0) kept.reset(); // a kept connection the server closed meanwhile: once more
      if (answer.status == 0 && Clock::now() - start > std::chrono::seconds(1)) break;
    }
    if (answer.status != 200) {
      ++f.unanswered;
      continue;
    }
    f.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    f.bytes = answer.body.size();
  }
  return f;
}

// 256 connections that never finish a request, kept at that number until stopped.
class SlowClients {
public:
  SlowClients(int iPort) : _port(iPort), _thread([this] { Run(); }) {}
  ~SlowClients() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _stop = true;
    }
    _wake.notify_all();
    _thread.join();
  }

private:
  enum Kind { kTrickle, kSilent, kHalfLine };
  static Kind KindOf(std::size_t i) { return i < 16 ? kTrickle : i < 80 ? kSilent : kHalfLine; }
  void Open(std::size_t i) {
    _connections[i] = std::make_unique<LoopbackConnection>(_port, 1);
    if (KindOf(i) != kSilent) _connections[i]->Send("GET /api/stamp HT");
    if (KindOf(i) == kTrickle) _connections[i]->Send("TP/1.1\r\n");
  }
  void Run() {
    _connections.resize(256);
    for (std::size_t i = 0; i < _connections.size(); ++i) Open(i);
    std::unique_lock<std::mutex> lock(_mutex);
    for (int line = 0; !_wake.wait_for(lock, std::chrono::seconds(1), [this] { return _stop; }); ++line)
      for (std::size_t i = 0; i < _connections.size(); ++i) {
        if (_connections[i]->ClosedByPeer()) Open(i); // the server let it go: another takes its place
        else if (KindOf(i) == kTrickle) _connections[i]->Send("X-Line-" + std::to_string(line) + ": slow\r\n");
      }
  }
  int _port;
  std::vector<std::unique_ptr<LoopbackConnection>> _connections;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _stop = false;
  std::thread _thread;
};

} // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
  std::string folder = (std::filesystem::temp_directory_path() / "zep_live_load_XXXXXX").string();
  if (!mkdtemp(folder.data())) return 1;
  int rc = 0;
  {
    zepapp::ZEPAppServer server({folder + "/settings.json", folder + "/admin.json"});
    std::string error;
    if (!server.Start(0, error)) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      rc = 1;
    } else {
      const int port = server.Port();
      const std::string& token = server.Token();
      const LoopbackAnswer page = LoopbackExchange(port, LoopbackRequest(port, "GET", "/?token=" + token));
      const LoopbackAnswer state = LoopbackExchange(
          port, LoopbackRequest(port, "POST", "/api/state", {{"X-Token", token}}, "{}"));
      std::printf("page %zu B, state %zu B\n", page.body.size(), state.body.size());
      const auto budget = std::chrono::seconds(60);
      Measure(port, token, 20, true, true, budget); // the pages built once
      Measure(port, token, count, false, true, budget).Print("stamp, quiet, kept alive");
      Measure(port, token, count, false, false, budget).Print("stamp, quiet, new connections");
      Measure(port, token, count, true, true, budget).Print("change, quiet, kept alive");
      {
        SlowClients slow(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // all of them connected
        Measure(port, token, count / 3, false, false, budget).Print("stamp, 256 slow clients");
        Measure(port, token, count / 3, true, false, budget).Print("change, 256 slow clients");
      }
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return rc;
}
