#pragma once
// Small real HTTP peers on loopback for the client's tests: a server that answers, a port where
// nothing listens and a listener that never answers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <string>
#include <thread>

namespace tw::test {

// A cpp-httplib server on a free loopback port, in a thread of its own.
class LoopbackServer {
 public:
  httplib::Server http;
  int port = 0;
  void start() {
    port = http.bind_to_any_port("127.0.0.1");
    // Bound means listening: connections wait in the backlog until the thread accepts them.
    thread_ = std::thread([this] { http.listen_after_bind(); });
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  ~LoopbackServer() {
    http.stop();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// A TCP socket bound to a free loopback port; `port` is set to it.
inline int bindLoopback(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  port = ntohs(a.sin_port);
  return fd;
}

// A TCP socket bound to loopback. Listening, it takes connections into its backlog and never
// answers (a hung service); closed, its port refuses them (a service that is down).
class RawPort {
 public:
  explicit RawPort(bool listening) {
    fd_ = bindLoopback(port);
    if (listening)
      ::listen(fd_, 8);
    else
      close();
  }
  ~RawPort() { close(); }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
  int port = 0;

 private:
  int fd_ = -1;
};

}  // namespace tw::test
