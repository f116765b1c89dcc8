// The scripted twin and its time server.
#include <gtest/gtest.h>

#include "engine/net/net.h"
#include "tests/engine/net/time_zone.h"

namespace tw {
namespace {

using namespace std::chrono_literals;

// Reads four bytes in network order; at + 3 must lie inside b. The casts come before the shifts
// because a byte of 0x80 or more, promoted to int, would not fit when shifted by 24.
std::uint32_t big32(const Bytes& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

using testing::InTimeZone;

TEST(ScriptedTimeServer, AnswersAWellFormedReplyEchoingTheTransmitTimestamp) {
  Bytes request(48, 0);
  request[0] = 0x1B;
  // Distinct values in the transmit field let the last loop notice a byte that was shifted or
  // swapped in the echo at offset 24.
  for (int i = 40; i < 48; ++i) request[i] = static_cast<std::uint8_t>(i);
  // 25/12/2020 10:30:00.500 UTC
  Bytes r = sntpServerReply(request, 1608892200500LL);
  ASSERT_EQ(r.size(), 48u);
  EXPECT_EQ(r[0] & 7, 4);   // mode: server
  EXPECT_EQ(r[0] >> 6, 0);  // no leap warning
  EXPECT_EQ(r[1], 2);       // stratum
  // NTP counts seconds from 1900, 2208988800 before the Unix epoch: 1608892200 + 2208988800 =
  // 3817881000, which is 0xE3903DA8.
  EXPECT_EQ(big32(r, 40), 0xE3903DA8u);
  EXPECT_EQ(big32(r, 44) >> 31, 1u);  // about half a second
  // The fraction is in units of 1/2^32 s, so half a second is 2^31 and 2^31 * 1000 >> 32 gives
  // 500. The product needs 64 bits.
  EXPECT_EQ((std::uint64_t{big32(r, 44)} * 1000) >> 32, 500u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r[24 + i], request[40 + i]);
}

TEST(ScriptedTimeServer, LocalTextsReadInTheProcessTimeZone) {
  // POSIX zone strings have the sign reversed, so "UTC-1" lies east of UTC and 11:30 local is
  // 10:30 UTC.
  InTimeZone cet("UTC-1");  // one hour ahead of UTC
  EXPECT_EQ(unixMillisFromLocalText("25/12/2020 11:30:00"), 1608892200000LL);
  EXPECT_EQ(unixMillisFromLocalText("01/01/2021 00:00:00"), 1609455600000LL);
  EXPECT_EQ(unixMillisFromLocalText("01/01/2021 0:00:00"), 1609455600000LL);
  for (const char* bad : {"", "25/12/2020", "25-12-2020 11:30:00", "31/02/2021 10:00:00", "25/13/2020 11:30:00",
                          "2/12/2020 11:30:00", "25/12/2020 24:00:00", "aa/12/2020 11:30:00"})
    EXPECT_FALSE(unixMillisFromLocalText(bad)) << bad;
}

TEST(ScriptedUdp, AnswersWhatItWasToldAndNothingElse) {
  ScriptedUdp twin;
  UdpRequest req{"pool.example", 123, Bytes(48, 0), 3000ms};
  // With no host or answer set up, the query already fails at name resolution.
  UdpReply none = twin.query(req);
  EXPECT_FALSE(none.ok());
  EXPECT_NE(none.error.find("resolve"), std::string::npos);

  // Unix time 0 must appear on the wire as the bare offset between the 1900 and 1970 epochs.
  twin.answerTime(0);
  UdpReply answered = twin.query(req);
  ASSERT_TRUE(answered.ok()) << answered.error;
  EXPECT_EQ(answered.payload.size(), 48u);
  EXPECT_EQ(answered.from, answered.server);
  EXPECT_EQ(big32(answered.payload, 40), 2208988800u);

  twin.setResponder([](const NetAddress&, std::span<const std::uint8_t>) { return std::nullopt; });
  UdpReply silent = twin.query(req);
  EXPECT_FALSE(silent.ok());
  EXPECT_NE(silent.error.find("no reply"), std::string::npos);

  twin.answerNothing();
  EXPECT_FALSE(twin.query(req).ok());
  // Four queries were made but only two are counted; the first ended at name resolution.
  EXPECT_EQ(twin.requestsSeen(), 2);
}

TEST(ScriptedUdp, KnownHostsResolveToTheirAddress) {
  ScriptedUdp twin;
  twin.addHost("hora.example", NetAddress{0x0A000002, 0});
  std::string error;
  auto a = twin.resolve("hora.example", error);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].text(), "10.0.0.2:0");
  // A dotted address resolves without addHost(), with its first number in the top byte.
  EXPECT_EQ(twin.resolve("192.168.1.9", error).at(0).ipv4, 0xC0A80109u);
}

}  // namespace
}  // namespace tw
