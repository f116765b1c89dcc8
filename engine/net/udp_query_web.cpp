// A browser page cannot send UDP: every exchange fails at once, as with no network, and the
// game goes on as it does offline.
#include "engine/net/net.h"

namespace tw {

UdpReply SocketUdp::exchange(const NetAddress& to, std::span<const std::uint8_t>, std::chrono::milliseconds) {
  UdpReply reply;
  reply.server = to;
  reply.error = "no UDP in a browser page";
  return reply;
}

}  // namespace tw
