// Bad answers from a time server on loopback, through the game's real sockets: each fails the
// query like a time-out, and the game goes on with the calendar closed and the last good
// network date kept.
#include <gtest/gtest.h>

#include "game/economy/ntp.h"
#include "tests/engine/net/udp_responder.h"
#include "tests/game/economy/juego_economia.h"

namespace tiltway {
namespace {

using tw::testing::UdpResponder;
using Respuesta = std::optional<UdpResponder::Answer>;

// Milliseconds since the Unix epoch. Spain is one hour ahead of UTC in winter, so the date there
// is the same.
constexpr std::int64_t kNavidad2020 = 1608892200000LL;  // 25/12/2020 10:30:00 UTC

// Builds a valid answer to the request. The bad cases built on it spoil one thing each, so a
// failed query can only come from that thing.
tw::Bytes buena(const tw::Bytes& peticion) { return tw::sntpServerReply(peticion, kNavidad2020); }

struct Caso {
  const char* que;
  // Receives the bytes of the request; an empty optional means the server stays silent.
  std::function<Respuesta(const tw::Bytes&)> responder;
};

const Caso kMalas[] = {
    {"a short reply",
     [](const tw::Bytes& p) {
       auto r = buena(p);
       // An SNTP packet has 48 bytes; this drops the last 8, the transmit timestamp.
       r.resize(40);
       return Respuesta{{r}};
     }},
    {"client mode",
     [](const tw::Bytes& p) {
       auto r = buena(p);
       // 0x23 is version 4 with mode 3, a client's request; a server answers with mode 4.
       r[0] = 0x23;
       return Respuesta{{r}};
     }},
    {"stratum 0",
     [](const tw::Bytes& p) {
       auto r = buena(p);
       // Stratum 0 marks a server with no usable time, even though the timestamps here are still
       // good.
       r[1] = 0;
       return Respuesta{{r}};
     }},
    {"another originate",
     [](const tw::Bytes& p) {
       auto r = buena(p);
       // Bytes 24 to 31 must echo the request's transmit timestamp. Flipping one bit guarantees a
       // mismatch whatever the request held.
       r[24] ^= 0x80;
       return Respuesta{{r}};
     }},
    {"garbage", [](const tw::Bytes&) { return Respuesta{{tw::Bytes(48, 0xA5)}}; }},
    {"from another port",
     [](const tw::Bytes& p) {
       // The content is good; only the port it is sent from is wrong.
       return Respuesta{{buena(p), true}};
     }},
    {"no reply", [](const tw::Bytes&) { return Respuesta{}; }},
};

void apuntarA(prueba::JuegoEconomia& juego, const UdpResponder& servidor) {
  juego.engine().config().set("ntpServer", "127.0.0.1");
  juego.engine().config().set("ntpPort", std::to_string(servidor.port()));
}

TEST(RespuestasDelServidor, AGoodAnswerOpensTheCalendar) {
  UdpResponder servidor([](const tw::Bytes& p) { return Respuesta{{buena(p)}}; });
  prueba::JuegoEconomia juego(true);
  apuntarA(juego, servidor);
  juego.empezar("");
  EXPECT_TRUE(juego.calendarioVisible());
  EXPECT_EQ(juego.recompensa().dia, ControlTiempo::fechaEspana(juego.recompensa().HoraNTP, 0));
  EXPECT_EQ(servidor.requests(), 1);
}

TEST(RespuestasDelServidor, ABadAnswerFailsTheQueryAndTheGameGoesOn) {
  for (const Caso& c : kMalas) {
    SCOPED_TRACE(c.que);
    UdpResponder servidor(c.responder);
    prueba::JuegoEconomia juego(true);
    apuntarA(juego, servidor);
    // One day before the date the good replies carry, so saving such a reply would change this
    // text.
    juego.store().setText("BaseDeHoras", "24/12/2020 9:00:00");
    juego.empezar("");
    EXPECT_EQ(servidor.requests(), 1) << "asked once, never retried";
    EXPECT_TRUE(juego.enElLog("Error NTP: ")) << "the failure is logged";
    EXPECT_FALSE(juego.calendarioVisible());
    EXPECT_EQ(juego.store().getText("BaseDeHoras", ""), "24/12/2020 9:00:00");
    EXPECT_EQ(juego.recompensa().dia, 0);
    juego.recompensa().recojerPremio();
    EXPECT_EQ(juego.leer("Puntos"), 0) << "nothing to collect without a network date";
    // The rest of the game still works: the main menu opens the track menu.
    ASSERT_TRUE(prueba::componenteEn<tw::Button>(juego.engine().scene(), "BotonJugar").click());
    juego.frames(20);
    EXPECT_TRUE(juego.objeto("MenuPartida").activeInHierarchy());
  }
}

TEST(RespuestasDelServidor, AnUnknownServerNameFailsWithTheResolversError) {
  prueba::JuegoEconomia juego(true);
  // The .invalid top-level domain is reserved and does not resolve, so no responder is needed.
  juego.engine().config().set("ntpServer", "no-such-host.invalid");
  juego.empezar("");
  EXPECT_TRUE(juego.enElLog("Error NTP: cannot resolve no-such-host.invalid"));
  EXPECT_FALSE(juego.calendarioVisible());
}

}  // namespace
}  // namespace tiltway
