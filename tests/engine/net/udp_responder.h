#pragma once
// A UDP responder on 127.0.0.1 for tests: it answers each datagram it receives with what its
// script says, optionally from a second socket (another port), until it is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace tw::testing {

class UdpResponder {
 public:
  struct Answer {
    std::vector<std::uint8_t> bytes;
    bool fromOtherPort = false;
  };
  // Gets the request; nothing: stay silent.
  using Script = std::function<std::optional<Answer>(const std::vector<std::uint8_t>& request)>;

  explicit UdpResponder(Script script) : script_(std::move(script)) {
    main_ = bound();
    other_ = bound();
    thread_ = std::thread([this] { serve(); });
  }
  ~UdpResponder() {
    stop_ = true;
    thread_.join();
    ::close(main_);
    ::close(other_);
  }
  std::uint16_t port() const { return portOf(main_); }
  int requests() const { return requests_; }

  // A UDP socket bound to 127.0.0.1 at a free port, and the port of a bound socket.
  static int bound() {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
  }
  static std::uint16_t portOf(int fd) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }

 private:
  void serve() {
    while (!stop_) {
      pollfd p{main_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      std::vector<std::uint8_t> buf(2048);
      sockaddr_in from{};
      socklen_t n = sizeof from;
      ssize_t got = ::recvfrom(main_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (got < 0) continue;
      buf.resize(static_cast<std::size_t>(got));
      ++requests_;
      if (auto a = script_(buf))
        ::sendto(a->fromOtherPort ? other_ : main_, a->bytes.data(), a->bytes.size(), 0,
                 reinterpret_cast<sockaddr*>(&from), n);
    }
  }

  Script script_;
  int main_ = -1, other_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace tw::testing
