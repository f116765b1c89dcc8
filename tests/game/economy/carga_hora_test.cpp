// The loading screen and the time query: the query starts with the screen and runs off the
// frame loop, the screen keeps drawing while it waits, the game scene comes in only once it is
// answered, and the calendar takes that answer instead of asking again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/engine/net/udp_responder.h"
#include "tests/game/economy/juego_economia.h"

namespace tiltway {
namespace {

using tw::testing::UdpResponder;

TEST(PantallaDeCargaYHora, TheGameSceneWaitsForTheAnswerWhileTheScreenDraws) {
  std::atomic<bool> responder{false};
  UdpResponder servidor([&](const tw::Bytes& p) {
    responder.wait(false);  // held until the test lets the answer go
    return std::optional<UdpResponder::Answer>{{tw::sntpServerReply(p, 1608892200000LL)}};
  });
  prueba::JuegoEconomia juego(true);
  juego.engine().config().set("ntpServer", "127.0.0.1");
  juego.engine().config().set("ntpPort", std::to_string(servidor.port()));
  std::string error;
  ASSERT_TRUE(tw::SceneLoader::loadAll(juego.engine(), juego.runtime().options().assets, "scenes/loading.json", error))
      << error;
  // The game scene loads to its end, then stays out, however many frames pass, while the
  // query waits; the screen goes on.
  auto porcentaje = [&] {
    tw::GameObject* t = juego.engine().scene().find("percentText");
    return t ? t->getComponent<tw::Label>()->text : std::string("gone");
  };
  for (int i = 0; i < 100000 && porcentaje() != "100%"; ++i) juego.engine().frame(1 / 60.f);
  ASSERT_EQ(porcentaje(), "100%");
  for (int i = 0; i < 300; ++i) juego.engine().frame(1 / 60.f);
  EXPECT_EQ(juego.engine().scene().find("RecompensaDiaria"), nullptr);
  EXPECT_EQ(porcentaje(), "100%") << "the loading screen is still up";

  responder = true;
  responder.notify_all();
  for (int i = 0; i < 100000 && !juego.engine().scene().find("RecompensaDiaria"); ++i) juego.engine().frame(1 / 60.f);
  ASSERT_NE(juego.engine().scene().find("RecompensaDiaria"), nullptr);
  juego.frames(30);
  EXPECT_TRUE(juego.calendarioVisible());
  EXPECT_EQ(juego.recompensa().HoraNTP.substr(0, 10), "25/12/2020");
  EXPECT_EQ(servidor.requests(), 1) << "the calendar took the loading screen's answer";
}

}  // namespace
}  // namespace tiltway
