// The SNTP packets: the request, the conversion of the transmit timestamp into the local date
// text, and the checks a reply must pass.
#include <gtest/gtest.h>

#include "game/economy/ntp.h"
#include "game/economy/recompensa_diaria.h"
#include "tests/engine/net/time_zone.h"

namespace tiltway {
namespace {

using ZonaHoraria = tw::testing::InTimeZone;

// Eight different bytes, so a timestamp written in the wrong order cannot pass: the request test
// expects 0x01 at byte 40 and 0xEF at byte 47.
constexpr std::uint64_t kMarca = 0x0123456789ABCDEFULL;

// A server reply to `peticion` carrying seconds and fraction as its transmit timestamp.
tw::Bytes respuesta(const tw::Bytes& peticion, std::uint32_t s, std::uint32_t f) {
  tw::Bytes r(48, 0);
  r[0] = 0x24;  // version 4, mode 4
  r[1] = 2;
  // A reply hands back the request's transmit timestamp (bytes 40 to 47) as its originate
  // timestamp (bytes 24 to 31). Without this copy leerRespuesta would reject the reply as
  // answering some other request.
  for (int i = 0; i < 8; ++i) r[24 + i] = peticion[40 + i];
  // Network order, highest byte first: 0xE3903DA8 goes out as E3 90 3D A8.
  for (int i = 0; i < 4; ++i) r[40 + i] = static_cast<std::uint8_t>(s >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) r[44 + i] = static_cast<std::uint8_t>(f >> (24 - 8 * i));
  return r;
}

TEST(NTP, TheRequestIs48BytesWithOurTransmitTimestamp) {
  tw::Bytes p = NTP::peticion(kMarca);
  ASSERT_EQ(p.size(), 48u);
  // 27 is 0x1B: leap indicator 0, version 3, mode 3 (client).
  EXPECT_EQ(p[0], 27);
  for (int i = 1; i < 40; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(p[40], 0x01);
  EXPECT_EQ(p[47], 0xEF);
  tw::Engine e;
  tw::UdpRequest a = NTP::consulta(e), b = NTP::consulta(e);
  EXPECT_EQ(a.port, 123);
  EXPECT_EQ(a.receiveLimit.count(), 3000);
  EXPECT_NE(a.payload, b.payload) << "each request carries a fresh random timestamp";
  e.config().set("ntpServer", "127.0.0.1");
  e.config().set("ntpPort", "12399");
  EXPECT_EQ(NTP::consulta(e).host, "127.0.0.1");
  EXPECT_EQ(NTP::consulta(e).port, 12399);
  // 70000 does not fit in a 16-bit port, so the query falls back to the standard port 123 instead
  // of wrapping around.
  e.config().set("ntpPort", "70000");
  EXPECT_EQ(NTP::consulta(e).port, 123);
}

TEST(NTP, SwapEndiannessReversesTheFourLowBytes) {
  EXPECT_EQ(NTP::SwapEndianness(0xA83D90E3u), 0xE3903DA8u);
  // The upper 32 bits are dropped before the swap: what remains, 0x00000080, becomes 0x80000000.
  EXPECT_EQ(NTP::SwapEndianness(0xFFFFFFFF00000080ULL), 0x80000000u);
  EXPECT_EQ(RecompensaDiaria::SwapEndianness(0x12345678u), 0x78563412u);
}

TEST(NTP, TheTransmitTimestampBecomesTheLocalDateText) {
  // POSIX zone text has its sign reversed: "UTC-1" is one hour ahead of UTC, so 10:30 UTC reads
  // 11:30.
  ZonaHoraria unaHoraMas("UTC-1");
  struct Caso {
    std::uint32_t s, f;
    // Milliseconds since 1900, the fraction cut rather than rounded: 0xFFFFFFFF gives 999, never
    // the next second. A count of 1 s is taken as 2^32 + 1 s, just after the 2036 rollover.
    std::uint64_t ms;
    const char* utc1;
  } casos[] = {
      {0xE3903DA8u, 0x80000000u, 3817881000500ULL, "25/12/2020 11:30:00"},
      {0xE3903DA8u, 0u, 3817881000000ULL, "25/12/2020 11:30:00"},
      {0xE3903DA8u, 0xFFFFFFFFu, 3817881000999ULL, "25/12/2020 11:30:00"},
      {0xE3903DA8u - 37800, 0u, 3817843200000ULL, "25/12/2020 1:00:00"},  // hours without a leading zero
      {1u, 0u, 4294967297000ULL, "07/02/2036 7:28:17"},  // the 32-bit count has run out and begun again
  };
  for (const auto& c : casos) {
    tw::Bytes p = NTP::peticion(kMarca);
    std::string motivo;
    auto ms = NTP::leerRespuesta(p, respuesta(p, c.s, c.f), motivo);
    ASSERT_TRUE(ms) << motivo;
    EXPECT_EQ(*ms, c.ms);
    FechaHora f = NTP::horaLocal(*ms);
    EXPECT_EQ(NTP::textoFecha(f), c.utc1);
    EXPECT_EQ(f.milisegundo, static_cast<int>(c.ms % 1000));
  }
  // The instant of the first case again, now in UTC: horaLocal must follow the zone in force when
  // it is called, so the text moves from 11:30 to 10:30.
  ZonaHoraria utc("UTC0");
  FechaHora f = NTP::horaLocal(3817881000500ULL);
  EXPECT_EQ(NTP::textoFecha(f), "25/12/2020 10:30:00");
  EXPECT_EQ(f.milisegundo, 500);
}

TEST(ControlTiempo, FechaEspanaReadsDayMonthAndYearDroppingLeadingBlanks) {
  for (const char* texto : {"  25/12/2020 11:30:00", "25/12/2020 11:30:00", "25/12/2020"}) {
    EXPECT_EQ(ControlTiempo::fechaEspana(texto, 0), 25) << texto;
    EXPECT_EQ(ControlTiempo::fechaEspana(texto, 1), 12) << texto;
    EXPECT_EQ(ControlTiempo::fechaEspana(texto, 2), 2020) << texto;
  }
  // Texts no query made read as 0, never as a crash.
  EXPECT_EQ(ControlTiempo::fechaEspana("", 0), 0);
  EXPECT_EQ(ControlTiempo::fechaEspana("   ", 1), 0);
  EXPECT_EQ(ControlTiempo::fechaEspana("25/12", 2), 0);
  EXPECT_EQ(ControlTiempo::fechaEspana("aa/12/2020", 0), 0);
  // A part must be a number as a whole: "2020x" gives 0, not the 2020 it begins with.
  EXPECT_EQ(ControlTiempo::fechaEspana("25/12/2020x 1:00:00", 2), 0);
}

TEST(NTP, OnlyAWellFormedServerAnswerToOurRequestIsAccepted) {
  const tw::Bytes p = NTP::peticion(kMarca);
  const tw::Bytes buena = respuesta(p, 0xE3903DA8u, 0x80000000u);
  // Each call alters a fresh copy of the good reply, so a case made this way fails for its own
  // change alone.
  auto con = [&](auto cambio) {
    tw::Bytes r = buena;
    cambio(r);
    return r;
  };
  struct Caso {
    const char* que;
    tw::Bytes r;
    // A piece of text the reported reason must contain. The garbage case expects "mode 5" because
    // the low three bits of 0xA5 are 5, and the mode is reported ahead of its equally bad stratum
    // and originate.
    const char* motivo;
  } casos[] = {
      {"47 bytes", con([](tw::Bytes& r) { r.pop_back(); }), "47 bytes"},
      {"empty", tw::Bytes{}, "0 bytes"},
      {"client mode", con([](tw::Bytes& r) { r[0] = 0x23; }), "mode 3"},
      {"broadcast mode", con([](tw::Bytes& r) { r[0] = 0x25; }), "mode 5"},
      {"leap indicator 3", con([](tw::Bytes& r) { r[0] = 0xE4; }), "not synchronised"},
      {"stratum 0", con([](tw::Bytes& r) { r[1] = 0; }), "kiss-o'-death"},
      {"stratum 16", con([](tw::Bytes& r) { r[1] = 16; }), "stratum 16"},
      {"another originate", con([](tw::Bytes& r) { r[31] ^= 1; }), "originate"},
      {"no transmit timestamp", con([](tw::Bytes& r) { std::fill(r.begin() + 40, r.end(), 0); }), "no transmit"},
      {"garbage", tw::Bytes(48, 0xA5), "mode 5"},
  };
  std::string motivo;
  EXPECT_TRUE(NTP::leerRespuesta(p, buena, motivo)) << motivo;
  // 48 bytes is a minimum, not an exact size: a longer reply is still accepted.
  EXPECT_TRUE(NTP::leerRespuesta(p, con([](tw::Bytes& r) { r.resize(68, 0); }), motivo)) << "extension fields";
  EXPECT_TRUE(NTP::leerRespuesta(p, con([](tw::Bytes& r) {
                                   // 0x64 is leap indicator 1, version 4, mode 4. With stratum 15,
                                   // the highest accepted, it marks the edge next to the rejected
                                   // leap 3 and stratum 16.
                                   r[0] = 0x64;
                                   r[1] = 15;
                                 }),
                                 motivo))
      << "leap warning 1";
  for (auto& c : casos) {
    // Cleared so that a reason left by the previous case cannot satisfy the search below.
    motivo.clear();
    EXPECT_FALSE(NTP::leerRespuesta(p, c.r, motivo)) << c.que;
    EXPECT_NE(motivo.find(c.motivo), std::string::npos) << c.que << ": " << motivo;
  }
}

TEST(NTP, TheAnswerMustComeFromTheServerItWasSentTo) {
  tw::UdpReply r;
  // This overload takes the request from the reply record itself, so `sent` must hold the packet
  // whose timestamp the payload echoes.
  r.sent = NTP::peticion(kMarca);
  r.payload = respuesta(r.sent, 0xE3903DA8u, 0);
  r.server = {0x7F000001, 123};
  r.from = r.server;
  std::string motivo;
  EXPECT_TRUE(NTP::leerRespuesta(r, motivo)) << motivo;
  r.from.port = 124;
  EXPECT_FALSE(NTP::leerRespuesta(r, motivo));
  EXPECT_NE(motivo.find("not from the server"), std::string::npos) << motivo;
  r.from = {0x7F000002, 123};
  EXPECT_FALSE(NTP::leerRespuesta(r, motivo));
  // The sender is right again, so the error alone causes the refusal. It wins over a payload that
  // would pass, and its text comes back unchanged as the reason.
  r.from = r.server;
  r.error = "no reply within 3000 ms";
  EXPECT_FALSE(NTP::leerRespuesta(r, motivo));
  EXPECT_EQ(motivo, "no reply within 3000 ms");
}

}  // namespace
}  // namespace tiltway
