// The real UDP query and resolver, against a responder on loopback.
#include <gtest/gtest.h>

#include "engine/net/net.h"
#include "tests/engine/net/udp_responder.h"

namespace tw {
namespace {

using testing::UdpResponder;
using namespace std::chrono_literals;

TEST(SocketUdp, SendsTheRequestAndReturnsTheReplyWithItsSource) {
  // Reversing the bytes makes the reply differ from the request, so payload and sent cannot be
  // mixed up unnoticed.
  UdpResponder echo([](const Bytes& req) { return UdpResponder::Answer{Bytes(req.rbegin(), req.rend())}; });
  SocketUdp udp;
  UdpReply r = udp.query({"127.0.0.1", echo.port(), Bytes{1, 2, 3}, 2000ms});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.payload, (Bytes{3, 2, 1}));
  EXPECT_EQ(r.sent, (Bytes{1, 2, 3}));
  EXPECT_EQ(r.server, (NetAddress{0x7F000001, echo.port()}));
  EXPECT_EQ(r.from, r.server);
}

TEST(SocketUdp, NoReplyWithinTheLimitIsAFailure) {
  UdpResponder silent([](const Bytes&) { return std::nullopt; });
  SocketUdp udp;
  UdpReply r = udp.query({"127.0.0.1", silent.port(), Bytes(48, 0), 150ms});
  EXPECT_FALSE(r.ok());
  EXPECT_NE(r.error.find("no reply"), std::string::npos) << r.error;
  EXPECT_TRUE(r.payload.empty());
  // The request did reach the responder, and exactly once: the query does not send again while it
  // waits.
  EXPECT_EQ(silent.requests(), 1);
}

TEST(SocketUdp, ADatagramFromAnotherPortNeverCountsAsTheReply) {
  // The socket is connected to the server, so the kernel drops the stranger's datagram and the
  // query ends at its time limit.
  UdpResponder stranger([](const Bytes& req) { return UdpResponder::Answer{req, true}; });
  SocketUdp udp;
  // The stranger echoes the same bytes, so its port is the one thing that disqualifies the answer.
  UdpReply r = udp.query({"127.0.0.1", stranger.port(), Bytes(48, 7), 150ms});
  EXPECT_FALSE(r.ok());
}

TEST(SocketUdp, ResolvesNamesAndRefusesUnknownOnes) {
  SocketUdp udp;
  std::string error;
  auto local = udp.resolve("localhost", error);
  ASSERT_FALSE(local.empty()) << error;
  // Checks the first byte alone, since any 127.x.x.x address is loopback.
  EXPECT_EQ(local.front().ipv4 >> 24, 127u);
  error.clear();
  // The .invalid top-level domain is reserved and never resolves in public DNS.
  EXPECT_TRUE(udp.resolve("no-such-host.invalid", error).empty());
  EXPECT_NE(error.find("no-such-host.invalid"), std::string::npos);
  UdpReply r = udp.query({"no-such-host.invalid", 123, Bytes(48, 0), 100ms});
  EXPECT_FALSE(r.ok());
  // The request bytes are reported as sent even when the name failed to resolve and no datagram
  // could go out.
  EXPECT_EQ(r.sent, Bytes(48, 0));
}

TEST(UdpQueries, ABackgroundQueryIsTakenOnceByName) {
  UdpResponder echo([](const Bytes& req) { return UdpResponder::Answer{req}; });
  SocketUdp udp;
  UdpQueries queries(udp);
  EXPECT_FALSE(queries.started("hora"));
  EXPECT_FALSE(queries.take("hora"));
  queries.startInBackground("hora", {"127.0.0.1", echo.port(), Bytes{9}, 2000ms});
  EXPECT_TRUE(queries.started("hora"));
  // Nothing here waits for the reply, so take() itself has to block until the background query
  // ends.
  auto r = queries.take("hora");
  ASSERT_TRUE(r && r->ok()) << (r ? r->error : "none");
  EXPECT_EQ(r->payload, Bytes{9});
  // Taking the result frees the name.
  EXPECT_FALSE(queries.started("hora"));
}

}  // namespace
}  // namespace tw
