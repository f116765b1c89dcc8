// Host names to IPv4 addresses through the system resolver.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <memory>

#include "engine/net/net.h"

namespace tw {

std::string NetAddress::text() const {
  return std::to_string(ipv4 >> 24) + "." + std::to_string((ipv4 >> 16) & 255) + "." +
         std::to_string((ipv4 >> 8) & 255) + "." + std::to_string(ipv4 & 255) + ":" + std::to_string(port);
}

std::optional<NetAddress> NetAddress::fromDotted(std::string_view dotted, std::uint16_t port) {
  in_addr a{};
  // inet_pton needs a terminated string, which a string_view does not promise, hence the copy. It
  // returns 1 only for a well-formed address.
  if (inet_pton(AF_INET, std::string(dotted).c_str(), &a) != 1) return std::nullopt;
  return NetAddress{ntohl(a.s_addr), port};
}

std::vector<NetAddress> SocketUdp::resolve(const std::string& host, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;  // the query socket is IPv4
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (rc != 0) {
    error = "cannot resolve " + host + ": " + gai_strerror(rc);
    return {};
  }
  // Frees the whole list on every way out, even if push_back throws.
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
  std::vector<NetAddress> out;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    if (a->ai_family != AF_INET) continue;
    const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    // The port stays 0 here; query() fills in the requested one.
    out.push_back({ntohl(sin->sin_addr.s_addr), 0});
  }
  if (out.empty()) error = "no IPv4 address for " + host;
  return out;
}

UdpReply UdpTransport::query(const UdpRequest& request) {
  UdpReply failed;
  failed.sent = request.payload;
  auto addresses = resolve(request.host, failed.error);
  if (addresses.empty()) {
    if (failed.error.empty()) failed.error = "no address for " + request.host;
    return failed;
  }
  NetAddress server{addresses.front().ipv4, request.port};
  UdpReply reply = exchange(server, request.payload, request.receiveLimit);
  reply.sent = request.payload;
  reply.server = server;
  // A failed exchange never hands on a partial payload.
  if (!reply.ok()) reply.payload.clear();
  return reply;
}

}  // namespace tw
