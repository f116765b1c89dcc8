#pragma once
// A hostile HTTP server on loopback, for the clients' tests: what it answers depends on the first
// segment of the path, so a game's service root can point at one behaviour
// ("http://127.0.0.1:PORT/endless/lb/").
//
//   /huge/...      200 announcing 1 GiB (Content-Length) and sending it
//   /flood/...     200 without a length, 1 GiB of board lines, then the connection closes
//   /endless/...   200, chunked, chunks of board lines for ever
//   /headers/...   a status line and header lines for ever
//   /redirect/...  302 to another place, its body a well-formed board of one row
//   /names/...     200, a board whose names carry control characters and escape sequences
//
// Each connection has a thread of its own; sending stops when the client goes away, and the
// server counts what it sent.
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "loopback_http.h"

namespace tw::test {

class HostileServer {
 public:
  static constexpr std::uint64_t kHuge = 1ull << 30;
  // The names of /names/, as sent: a colour change, a cursor move with a screen clear, a
  // terminal title (OSC), control bytes, a bidirectional override and a line break.
  static std::string hostileNames() {
    return "1|1|61|\x1b[31mRojo\x1b[0m|d|0\n"
           "2|2|62|Sub\x1b[2J\x1b[Hida|d|1\n"
           "3|3|63|\x1b]0;owned\x07Titulo|d|2\n"
           "4|4|64|Be\x07ll\x08\x7f\xc2\x9b"
           "31m|d|3\n"
           "5|5|65|abc\xe2\x80\xaeRTL|d|4\n"
           "6|6|66|Ana\rBorra|d|5\n";
  }

  HostileServer() {
    listen_ = bindLoopback(port);
    ::listen(listen_, 16);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~HostileServer() {
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    std::lock_guard lock(mutex_);
    for (auto& t : connections_)
      if (t.joinable()) t.join();
    ::close(listen_);
  }
  HostileServer(const HostileServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  std::uint64_t bytesSent() const { return sent_; }
  int requests() const { return requests_; }

  int port = 0;

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      connections_.emplace_back([this, fd] {
        serve(fd);
        ::close(fd);
      });
    }
  }

  // Sends all of `data`; false once the client has gone (or the server stops).
  bool send(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
      if (stop_) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 100) < 0) return false;
      if (!(p.revents & POLLOUT)) {
        if (p.revents & (POLLERR | POLLHUP)) return false;
        continue;
      }
      const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
      sent_ += static_cast<std::uint64_t>(n);
    }
    return true;
  }

  // The request line's path; the rest of the request head is read and ignored.
  std::string readPath(int fd) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      head.append(buffer, static_cast<std::size_t>(n));
    }
    const auto sp = head.find(' ');
    const auto sp2 = head.find(' ', sp + 1);
    return sp == std::string::npos || sp2 == std::string::npos ? std::string() : head.substr(sp + 1, sp2 - sp - 1);
  }

  static std::string boardLines(std::size_t bytes) {
    std::string block;
    for (int i = 0; block.size() + 32 < bytes; ++i) block += std::to_string(i) + "|1|61|Inundacion|d|0\n";
    block.resize(bytes, '\n');
    return block;
  }

  void serve(int fd) {
    const std::string path = readPath(fd);
    if (path.empty()) return;
    ++requests_;
    const std::string block = boardLines(64 * 1024);
    const auto streamFor = [&](std::uint64_t total) {
      for (std::uint64_t sent = 0; sent < total;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), total - sent));
        if (!send(fd, n == block.size() ? block : block.substr(0, n))) return;
        sent += n;
      }
    };
    if (path.starts_with("/huge/")) {
      if (send(fd,
               "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(kHuge) + "\r\n\r\n"))
        streamFor(kHuge);
    } else if (path.starts_with("/flood/")) {
      if (send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n")) streamFor(kHuge);
    } else if (path.starts_with("/endless/")) {
      if (!send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", block.size());
      const std::string chunk = size + block + "\r\n";
      while (send(fd, chunk)) {}
    } else if (path.starts_with("/headers/")) {
      if (!send(fd, "HTTP/1.1 200 OK\r\n")) return;
      while (send(fd, "X-Filler: " + std::string(1000, 'x') + "\r\n")) {}
    } else if (path.starts_with("/redirect/")) {
      const std::string body = "1|1|61|Redirected|d|0\n";
      send(fd, "HTTP/1.1 302 Found\r\nLocation: /elsewhere/\r\nContent-Type: text/plain\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    } else if (path.starts_with("/names/")) {
      const std::string body = hostileNames();
      send(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
                   "\r\nConnection: close\r\n\r\n" + body);
    } else {
      send(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }
  }

  int listen_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
};

}  // namespace tw::test
