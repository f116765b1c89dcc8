// The autopilot plays tracks through the device input alone, with either control scheme and
// whatever the sensitivity setting does to the steering law.
#include <gtest/gtest.h>

#include "game/autopilot/autopiloto.h"
#include "game/control/camara_movimiento.h"
#include "game/settings/configuracion.h"
#include "juego_autopiloto.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {
namespace {

struct Caso {
  const char* codigo;
  int esquema;  // 1 tilt, 0 touch
  float sensibilidad;
};

// Plays until the victory or `segundos` of real play; true when the track was won.
bool jugarConAutopiloto(Juego& j, const Caso& c, bool conManos, float segundos) {
  j.jugar(c.codigo);
  const double construida = j.engine().time().time;
  tw::ScriptedInput sinEfecto;  // hands that reach nothing
  tw::ScriptedInput& manos = conManos ? j.runtime().scriptedInput() : sinEfecto;
  std::unique_ptr<Autopiloto> piloto;
  for (int f = 0; f < static_cast<int>(segundos * 60); ++f) {
    j.frames(1);
    if (!j.mp->partidaCurso) return true;
    if (j.mp->MenuDerrota && j.mp->MenuDerrota->activeSelf()) return false;
    if (!piloto && j.mp->Bola) {
      MandosAutopiloto m;
      m.esquema = c.esquema == 1 ? EsquemaControl::Inclinacion : EsquemaControl::Tactil;
      m.sensibilidad = prueba::como<Configuracion>(j.mp->menuConfiguracion).SSensibilidad->value;
      m.omega = 0.5f * prueba::como<Configuracion>(j.mp->menuConfiguracion).VeRot->value;
      auto& camara = prueba::como<CamaraMovimiento>(j.mp->cYMov);
      m.gradosPorPixel = camara.velbola * camara.vRot;
      piloto = std::make_unique<Autopiloto>(j.engine(), manos, m);
      piloto->seguir(*j.mp->Mapa, j.mp->Mapa->child(0), *j.mp->Bola, construida);
    }
    if (piloto) piloto->paso();
  }
  return false;
}

class JuegaLaPista : public ::testing::TestWithParam<Caso> {};

TEST_P(JuegaLaPista, ToTheFinish) {
  const Caso c = GetParam();
  Juego j(c.esquema, c.sensibilidad);
  ASSERT_TRUE(j.mp) << j.error;
  // The settings menu's sensitivity slider holds the scene's value until the menu is opened;
  // a player who set another one sees it there.
  prueba::como<Configuracion>(j.mp->menuConfiguracion).SSensibilidad->value = c.sensibilidad;
  EXPECT_TRUE(jugarConAutopiloto(j, c, true, 120)) << c.codigo;
}

INSTANTIATE_TEST_SUITE_P(
    Pistas, JuegaLaPista,
    ::testing::Values(Caso{"0-1;13.0.0.14.", 1, -1},             // the first track, tilting the phone
                      Caso{"0-1;13.0.0.14.", 0, -1},             // and dragging a finger
                      Caso{"0-1;13.0.0.14.", 1, 0.5f},           // weak tilts cancel out: only strong ones turn
                      Caso{"0-1;13.0.0.14.", 1, -3},             // a dull phone: wide dead band
                      Caso{"3-7;13.0.1.0.2.11.0.9.14.", 1, -1},  // corners, holes, no borders
                      Caso{"3-7;13.0.6.7.5.10.0.14.", 1, -1},    // zig-zag, bumps, a narrow bridge, a side step
                      Caso{"3-7;13.0.6.7.5.10.0.14.", 0, -1}));

// Only the input moves anything: with hands that reach no device the ball never gets going.
TEST(Autopiloto, WithoutHandsTheBallStaysAtTheStart) {
  Juego j;
  ASSERT_TRUE(j.mp) << j.error;
  EXPECT_FALSE(jugarConAutopiloto(j, {"0-1;13.0.0.14.", 1, -1}, false, 10));
  ASSERT_TRUE(j.mp->Bola);
  EXPECT_NEAR(j.mp->Bola->transform().position().x, 0, 0.05);
}

// A vanishing section that is gone when the ball gets there: it waits, and crosses once it is back.
TEST(Autopiloto, WaitsForAVanishingSection) {
  Juego j;
  ASSERT_TRUE(j.mp) << j.error;
  // Ten straights take the ball to the blinking piece after its section has gone (21.8 s).
  EXPECT_TRUE(jugarConAutopiloto(j, {"0-1;13.0.0.0.0.0.0.0.0.0.0.0.0.0.8.0.14.", 1, -1}, true, 150));
}

}  // namespace
}  // namespace tiltway::prueba
