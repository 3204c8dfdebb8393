// A small HTTP server on 127.0.0.1 for the retailer lookup's tests: it
// answers each request from a table of canned answers by path prefix, one
// connection at a time, on a thread of its own, and stops with the test.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class LoopbackServer {
 public:
  // How a canned answer is sent.
  enum class Mode { kWhole, kStall, kEndless };
  struct Route {
    std::string prefix;
    std::string answer;  // head and body as sent
    Mode mode = Mode::kWhole;
  };

  explicit LoopbackServer(std::vector<Route> routes) : routes_(std::move(routes)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> paths;  // every path asked, in order (read after the requests)

  static std::string Ok(const std::string& type, const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
  }

 private:
  bool WaitFor(int fd, short events, int ms) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, ms) > 0;
  }
  void Serve() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!stop_ && std::chrono::steady_clock::now() < end) {
      if (!WaitFor(fd_, POLLIN, 50)) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::string request;
      char buf[2048];
      while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && WaitFor(c, POLLIN, 2000)) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, size_t(n));
      }
      const size_t sp = request.find(' '), sp2 = request.find(' ', sp + 1);
      const std::string path = sp == std::string::npos ? "" : request.substr(sp + 1, sp2 - sp - 1);
      paths.push_back(path);
      const Route* route = nullptr;
      for (const Route& r : routes_)
        if (path.compare(0, r.prefix.size(), r.prefix) == 0 && (!route || r.prefix.size() > route->prefix.size()))
          route = &r;
      if (route) Answer(c, *route);
      ::close(c);
    }
  }
  void Answer(int c, const Route& r) {
    ::send(c, r.answer.data(), r.answer.size(), MSG_NOSIGNAL);
    if (r.mode == Mode::kStall) {
      // Nothing more until the client gives up (or the test ends).
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      char buf[64];
      while (!stop_ && std::chrono::steady_clock::now() < end)
        if (WaitFor(c, POLLIN, 50) && ::recv(c, buf, sizeof buf, 0) <= 0) break;
    } else if (r.mode == Mode::kEndless) {
      // Bytes without end, until the client closes (at most 64 MB).
      const std::string block(65536, 'x');
      for (int i = 0; i < 1024 && !stop_; ++i)
        if (::send(c, block.data(), block.size(), MSG_NOSIGNAL) <= 0) break;
    }
  }

  std::vector<Route> routes_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
