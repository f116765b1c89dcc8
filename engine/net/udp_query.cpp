// One UDP exchange over a POSIX socket: send a datagram, receive one within the time limit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "engine/net/net.h"

namespace tw {

namespace {

// Closes the socket on every way out.
struct SocketFd {
  // Negative when socket() failed; then there is nothing to close.
  int fd;
  ~SocketFd() {
    if (fd >= 0) ::close(fd);
  }
};

// Reads errno, so it must be called straight after the failing call, before another call can
// overwrite it.
std::string systemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

sockaddr_in toSockaddr(const NetAddress& a) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(a.ipv4);
  sin.sin_port = htons(a.port);
  return sin;
}

}  // namespace

UdpReply SocketUdp::exchange(const NetAddress& to, std::span<const std::uint8_t> payload,
                             std::chrono::milliseconds receiveLimit) {
  UdpReply reply;
  reply.server = to;
  SocketFd sock{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
  if (sock.fd < 0) {
    reply.error = systemError("socket");
    return reply;
  }
  const sockaddr_in server = toSockaddr(to);
  // Connecting a UDP socket sends nothing; it fixes the peer, which is why send() below needs no
  // address.
  if (::connect(sock.fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    reply.error = systemError("connect");
    return reply;
  }
  // A zero timeval would mean waiting without limit, so zero and negative limits become 1 ms. A
  // limit of 2500 ms splits into 2 s and 500000 microseconds.
  const auto ms = std::max<long long>(1, receiveLimit.count());
  timeval limit{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
  if (::setsockopt(sock.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
    reply.error = systemError("setsockopt");
    return reply;
  }
  if (::send(sock.fd, payload.data(), payload.size(), 0) != static_cast<ssize_t>(payload.size())) {
    reply.error = systemError("send");
    return reply;
  }
  // A datagram longer than this buffer is cut to 2048 bytes, with no error reported.
  Bytes buffer(2048);
  sockaddr_in from{};
  socklen_t fromLen = sizeof from;
  ssize_t n;
  // A signal can interrupt the wait; the call is then repeated, and each repeat starts with the
  // full receive limit again.
  do {
    n = ::recvfrom(sock.fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    // An expired SO_RCVTIMEO shows up as EAGAIN or EWOULDBLOCK, so these mean a time-out here
    // rather than a socket error.
    reply.error = (errno == EAGAIN || errno == EWOULDBLOCK) ? "no reply within " + std::to_string(ms) + " ms"
                                                            : systemError("recv");
    return reply;
  }
  // `n` may be 0: an empty datagram is a valid reply, with an empty payload and no error.
  buffer.resize(static_cast<std::size_t>(n));
  reply.payload = std::move(buffer);
  reply.from = {ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
  return reply;
}

}  // namespace tw
