// An HTTP/1.1 client over plain loopback sockets, for the tests and the load tool: it sends
// exactly the bytes it is given (duplicated fields, odd framing, slow trickles) and reads
// one answer framed by its Content-Length or by the end of the connection.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

struct LoopbackAnswer {
  int status = 0; // 0: no answer (the connection ended, or nothing came within the bound)
  std::map<std::string, std::string> headers; // names in lower case
  std::string body;
  std::string Header(std::string iName) const {
    std::transform(iName.begin(), iName.end(), iName.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto at = headers.find(iName);
    return at == headers.end() ? std::string() : at->second;
  }
};

// One connection to 127.0.0.1:port. Reads wait at most iBoundSeconds, so that a test fails
// rather than hangs when a server does not answer.
class LoopbackConnection {
public:
  explicit LoopbackConnection(int iPort, int iBoundSeconds = 20) {
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return;
    const timeval bound{iBoundSeconds, 0};
    setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    setsockopt(_fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    const int yes = 1;
    setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(iPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Close();
  }
  ~LoopbackConnection() { Close(); }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;
  LoopbackConnection(LoopbackConnection&& o) noexcept : _fd(std::exchange(o._fd, -1)), _pending(std::move(o._pending)) {}

  bool Open() const { return _fd >= 0; }
  void Close() {
    if (_fd >= 0) close(_fd);
    _fd = -1;
  }
  // False once the peer has gone.
  bool Send(const std::string& iBytes) {
    for (std::size_t sent = 0; _fd >= 0 && sent < iBytes.size();) {
      const ssize_t n = send(_fd, iBytes.data() + sent, iBytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return _fd >= 0;
  }
  // Whether the server has closed its end (without waiting; data it sent is skipped).
  bool ClosedByPeer() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return true;
      if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
    }
  }
  // Waits (within the bound) until the server closes its end; false when it did not.
  bool WaitClosedByPeer() {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }
  // Whether an answer has begun to arrive or the connection ended (waits at most iMilliseconds).
  bool Readable(int iMilliseconds) const {
    pollfd p{_fd, POLLIN, 0};
    return poll(&p, 1, iMilliseconds) > 0;
  }
  // One answer: its header, then as many body bytes as its Content-Length says, or up to the end.
  LoopbackAnswer Read() {
    LoopbackAnswer answer;
    std::string& data = _pending;
    std::size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos)
      if (!Fill()) return answer;
    const std::string head = data.substr(0, end);
    data.erase(0, end + 4);
    std::size_t line = head.find("\r\n");
    const std::string status = head.substr(0, line);
    if (status.rfind("HTTP/1.", 0) != 0 || status.size() < 12) return answer;
    answer.status = std::atoi(status.c_str() + 9);
    while (line != std::string::npos) {
      const std::size_t next = head.find("\r\n", line + 2);
      const std::string field = head.substr(line + 2, next == std::string::npos ? std::string::npos : next - line - 2);
      const std::size_t colon = field.find(':');
      if (colon != std::string::npos) {
        std::string name = field.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        std::size_t from = colon + 1;
        while (from < field.size() && field[from] == ' ') ++from;
        answer.headers[name] = field.substr(from);
      }
      line = next;
    }
    const auto length = answer.headers.find("content-length");
    if (length != answer.headers.end()) {
      const std::size_t n = std::stoul(length->second);
      while (data.size() < n)
        if (!Fill()) return LoopbackAnswer{};
      answer.body = data.substr(0, n);
      data.erase(0, n);
    } else {
      while (Fill()) {
      }
      answer.body.swap(data);
    }
    return answer;
  }

private:
  bool Fill() {
    char buffer[16384];
    const ssize_t n = _fd < 0 ? -1 : recv(_fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    _pending.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  int _fd = -1;
  std::string _pending;
};

// A request as a client writes it: Host 127.0.0.1:port unless iHeaders name one, and the
// body's Content-Length when there is a body.
inline std::string LoopbackRequest(int iPort, const std::string& iMethod, const std::string& iTarget,
                                   const std::vector<std::pair<std::string, std::string>>& iHeaders = {},
                                   const std::string& iBody = "", bool iKeepAlive = false) {
  std::string text = iMethod + " " + iTarget + " HTTP/1.1\r\n";
  bool host = false;
  for (const auto& [name, value] : iHeaders) {
    host = host || strcasecmp(name.c_str(), "Host") == 0;
    text += name + ": " + value + "\r\n";
  }
  if (!host) text += "Host: 127.0.0.1:" + std::to_string(iPort) + "\r\n";
  if (!iBody.empty() || iMethod == "POST") text += "Content-Length: " + std::to_string(iBody.size()) + "\r\n";
  if (!iKeepAlive) text += "Connection: close\r\n";
  return text + "\r\n" + iBody;
}

// One request on a connection of its own, and its answer.
inline LoopbackAnswer LoopbackExchange(int iPort, const std::string& iRequest) {
  LoopbackConnection connection(iPort);
  if (!connection.Send(iRequest)) return {};
  return connection.Read();
}
