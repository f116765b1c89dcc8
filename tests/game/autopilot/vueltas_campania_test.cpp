// The first ten campaign tracks, each won by the autopilot as a player wins it (through the
// menus, the device input only), and the replay the match recorded played back in a fresh
// game from its file's bytes: the same steps, the same time at the finish and the same state
// hash. Odd tracks are tilted, even ones steered with a finger.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/replay/replay.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/autopilot/reproducir_vuelta.h"
#include "game/game.h"

namespace tiltway::prueba {
namespace {

class VueltaDeCampania : public ::testing::TestWithParam<int> {};

TEST_P(VueltaDeCampania, PlaysBackToTheSameTimeAndState) {
  const int pista = GetParam();
  auto opciones = opcionesDelJuego();
  opciones.seed += static_cast<unsigned>(pista);
  EscenarioSinVentana escenario(opciones, 1 / 60.f);
  PartidaAutopiloto partida;
  partida.pista = pista;
  partida.esquema = pista % 2 ? EsquemaControl::Inclinacion : EsquemaControl::Tactil;
  const ResultadoAutopiloto jugada = jugarConAutopiloto(escenario, partida);
  ASSERT_TRUE(jugada.terminada()) << "track " << pista << ": " << jugada.motivo;
  const auto& grabada = escenario.runtime().replays().lastFinished();
  ASSERT_TRUE(grabada);
  EXPECT_EQ(grabada->info.track, pista);
  EXPECT_EQ(grabada->result.time, jugada.tiempo);
  EXPECT_NE(grabada->result.stateHash, 0u);

  std::string porque;
  const auto leida = tw::decodeReplay(tw::encodeReplay(*grabada), porque);
  ASSERT_TRUE(leida) << porque;
  const ResultadoReproduccion vista = reproducirVuelta(opcionesDelJuego(), *leida);
  ASSERT_TRUE(vista.terminada) << "track " << pista << ": " << vista.motivo;
  EXPECT_EQ(vista.pista, pista);
  EXPECT_EQ(vista.pasos, grabada->frames.size());
  EXPECT_EQ(vista.tiempo, grabada->result.time);
  EXPECT_EQ(vista.estado, grabada->result.stateHash);
}

INSTANTIATE_TEST_SUITE_P(Pistas, VueltaDeCampania, ::testing::Range(1, 11));

// The state hash sees the run: the same track played with a nudge of the input one step long
// ends elsewhere, and playing that back is refused.
TEST(VueltaDeCampania, AnotherInputIsAnotherState) {
  auto opciones = opcionesDelJuego();
  EscenarioSinVentana escenario(opciones, 1 / 60.f);
  PartidaAutopiloto partida;
  partida.pista = 1;
  ASSERT_TRUE(jugarConAutopiloto(escenario, partida).terminada());
  tw::Replay cambiada = *escenario.runtime().replays().lastFinished();
  ASSERT_GT(cambiada.frames.size(), 120u);
  cambiada.frames[cambiada.frames.size() / 2].acceleration.x += 0.25f;
  const ResultadoReproduccion vista = reproducirVuelta(opcionesDelJuego(), cambiada);
  EXPECT_FALSE(vista.terminada);
  EXPECT_FALSE(vista.motivo.empty());
}

// The trace of a playback, the numbers two builds compare to find where they part: a line a
// step, the same lines on every playback, the last one at the finish's clock.
TEST(VueltaDeCampania, TheTraceHasTheStateOfEveryStep) {
  EscenarioSinVentana escenario(opcionesDelJuego(), 1 / 60.f);
  PartidaAutopiloto partida;
  partida.pista = 2;
  ASSERT_TRUE(jugarConAutopiloto(escenario, partida).terminada());
  const tw::Replay& vuelta = *escenario.runtime().replays().lastFinished();
  TrazaDePasos una, otra;
  ASSERT_TRUE(reproducirVuelta(opcionesDelJuego(), vuelta, &una).terminada);
  ASSERT_TRUE(reproducirVuelta(opcionesDelJuego(), vuelta, &otra).terminada);
  ASSERT_EQ(una.size(), vuelta.frames.size());
  EXPECT_EQ(una, otra);
  char reloj[40];
  std::snprintf(reloj, sizeof reloj, " clock %a ", static_cast<double>(vuelta.result.time));
  EXPECT_NE(una.back().find(reloj), std::string::npos) << una.back();
  EXPECT_EQ(una.back().rfind(std::to_string(vuelta.frames.size()) + " clock ", 0), 0u) << una.back();
  EXPECT_NE(una.back().find(" ball "), std::string::npos);
  EXPECT_NE(una.back().find(" track "), std::string::npos);
}

}  // namespace
}  // namespace tiltway::prueba
