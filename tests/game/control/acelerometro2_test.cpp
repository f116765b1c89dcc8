// The tilt controller: fall detection and its grace time, the rewind history and the respawn,
// the braking ramps, steering under the tilt scheme and nothing of it under the touch scheme.
#include <glm/gtc/quaternion.hpp>
#include <utility>
#include <vector>

#include "entorno_control.h"
#include "game/control/acelerometro.h"

namespace tiltway::prueba {
namespace {

using tw::Vec3;

class Inclinacion : public EntornoControl {
 protected:
  // Game seconds, at whatever game-time scale is set.
  void segundosDeJuego(float s) {
    const double fin = engine.time().time + s;
    while (engine.time().time < fin - 1e-6) frames(1);
  }
  bool derrotaVisible() const { return mp->MenuDerrota->activeSelf(); }
  // One recorded frame of a moving match: the track, the ball and the clock all step on.
  void paso(int i, float vy) {
    raiz->transform().setPosition({0, 0, 0.01f * i});
    raiz->transform().setEulerAngles({0.5f * i, 0, 0});
    bola->transform().setPosition({0.1f * i, 1, 1});
    mp->TiempoFloat = static_cast<float>(i);
    cuerpo->setVelocity({0, vy, 0});
    frames(1);
  }
  // Changes of the ball's drag as (game time, value), for `s` game seconds from now.
  std::vector<std::pair<double, float>> registrarFreno(float s) {
    std::vector<std::pair<double, float>> cambios;
    float ultimo = cuerpo->drag;
    const double fin = engine.time().time + s;
    while (engine.time().time < fin) {
      frames(1);
      if (cuerpo->drag != ultimo) cambios.emplace_back(engine.time().time, ultimo = cuerpo->drag);
    }
    return cambios;
  }
  void esperarEstado(int i) {
    EXPECT_FLOAT_EQ(mp->TiempoFloat, static_cast<float>(i));
    EXPECT_NEAR(raiz->transform().position().z, 0.01f * i, 1e-4f);
    EXPECT_NEAR(raiz->transform().eulerAngles().x, 0.5f * i, 1e-3f);
    EXPECT_NEAR(bola->transform().position().x, 0.1f * i, 1e-4f);
  }
};

struct CasoCaida {
  float escala, vy;
  bool derrota;
};

class UmbralCaida : public Inclinacion, public ::testing::WithParamInterface<CasoCaida> {};

TEST_P(UmbralCaida, ThresholdScalesWithGameTimeScale) {
  const CasoCaida c = GetParam();
  engine.time().timeScale = c.escala;
  entregarBola();
  cuerpo->setVelocity({0, c.vy, 0});
  segundosDeJuego(0.5f);
  EXPECT_EQ(derrotaVisible(), c.derrota);
}

INSTANTIATE_TEST_SUITE_P(Table, UmbralCaida,
                         ::testing::Values(CasoCaida{1, -14.9f, false}, CasoCaida{1, -15.1f, true},
                                           CasoCaida{2, -29.9f, false}, CasoCaida{2, -30.1f, true},
                                           CasoCaida{0.5f, -7.6f, true}));

TEST_F(Inclinacion, FallShowsThePanelOnceThenWaitsFiveSecondsAfterItCloses) {
  entregarBola();
  cuerpo->setVelocity({0, -20, 0});
  segundos(0.6f);
  ASSERT_TRUE(derrotaVisible());
  EXPECT_EQ(mp->menuEnPartida->transform().localScale(), parametrosTween::scale0);

  mp->MenuDerrota->setActive(false);  // continue: the ball is still falling
  segundos(4.5f);
  EXPECT_FALSE(derrotaVisible()) << "still in the grace time";
  segundos(1);
  EXPECT_TRUE(derrotaVisible());
}

TEST_F(Inclinacion, NoFallBeforeTheBallIsHandedOver) {
  acele->setEnabled(true);
  cuerpo->setVelocity({0, -50, 0});
  segundos(1);
  EXPECT_FALSE(derrotaVisible());
}

TEST_F(Inclinacion, RespawnRightAfterHandOverReturnsToTheStart) {
  entregarBola();
  for (int i = 1; i <= 50; ++i) paso(i, 0);
  acele->respawn();
  esperarEstado(0);
  EXPECT_EQ(bola->transform().position(), Vec3(0, 1, 1));
  EXPECT_EQ(cuerpo->drag, 1000);
  segundos(0.45f);
  EXPECT_EQ(cuerpo->drag, 1000);
  segundos(0.1f);
  EXPECT_EQ(cuerpo->drag, 0) << "movement restored 0.5 s later";
  EXPECT_EQ(mp->menuEnPartida->transform().localScale(), parametrosTween::scale1);
}

TEST_F(Inclinacion, FastDropIsNotRecordedSoRespawnLandsBeforeIt) {
  entregarBola();
  for (int i = 1; i <= 120; ++i) paso(i, -6.9f);  // slower than 7 per second: recorded
  for (int i = 121; i <= 300; ++i) paso(i, -7);   // at the threshold: not recorded
  EXPECT_FLOAT_EQ(acele->historial.masReciente().tiempo, 120);
  acele->respawn();
  esperarEstado(120 - 88);  // the oldest of the last 89 recorded frames
  // The history itself stays as it was.
  EXPECT_FLOAT_EQ(acele->historial.masAntigua().tiempo, 32);
}

// The second-life video, as far as the tilt controller sees it.
struct AnuncioFalso : tw::ComponentOf<AnuncioFalso, SegundaVidaDePartida> {
  static constexpr std::string_view kTypeName = "AnuncioFalso";
  ControlDePartida* AcelerometroPartida = nullptr;
  void controlDeLaPista(ControlDePartida& control) override { AcelerometroPartida = &control; }
};

TEST_F(Inclinacion, RegistersWithTheRespawnVideo) {
  auto& anuncio = engine.scene().create("anuncioRespawn").addComponent<AnuncioFalso>();
  mp->anuncioRespawn = &anuncio;
  entregarBola();
  EXPECT_EQ(anuncio.AcelerometroPartida, acele);
}

TEST_F(Inclinacion, OneBrakingRampEachTimeTheStrongTiltFlips) {
  escribir(claves::Gyro, 1);
  guion.setAcceleration({0.5f, 0, -0.8f});
  frames(1);
  const double inicio = engine.time().time;
  entregarBola();
  auto cambios = registrarFreno(3);

  const std::vector<float> rampa = {0.5f, 1, 1.5f, 2, 2.5f, 2, 1.5f, 1, 0.5f, 0};
  ASSERT_EQ(cambios.size(), rampa.size()) << "one ramp, and none while the tilt is held";
  constexpr double tol = 1.5 * kFrame;
  EXPECT_NEAR(cambios[0].first - inicio, 0.3, tol) << "first tick at 0.2 s, then 0.1 s";
  for (std::size_t i = 0; i < rampa.size(); ++i) {
    EXPECT_FLOAT_EQ(cambios[i].second, rampa[i]);
    if (i == 0) continue;
    const double esperado = rampa[i - 1] == 2.5f ? 0.2 : 0.1;
    EXPECT_NEAR(cambios[i].first - cambios[i - 1].first, esperado, tol) << "step " << i;
  }
  EXPECT_NEAR(cambios.back().first - cambios.front().first + 0.1, 1.1, tol) << "a ramp lasts 1.1 s";
  EXPECT_TRUE(acele->xmas);

  guion.setAcceleration({-0.5f, 0, -0.8f});  // tilt reversed
  auto segunda = registrarFreno(2);
  EXPECT_EQ(segunda.size(), rampa.size());
  EXPECT_FALSE(acele->xmas);
}

TEST_F(Inclinacion, TiltSchemeTurnsTheRootAboutTheBall) {
  escribir(claves::Gyro, 1);
  guion.setAcceleration({0.5f, 0, -0.8f});  // strong tilt to the right
  entregarBola();
  const Vec3 centro = bola->transform().position();
  segundosDeJuego(1);
  // Default rotation speed 6: omega 3, a strong tilt turns 7.5 degrees per game second.
  const tw::Quat q = raiz->transform().rotation();
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 7.5f, 0.15f);
  EXPECT_NEAR(glm::axis(q).x, 1, 1e-3f);
  EXPECT_NEAR(glm::length(raiz->transform().position() - centro), glm::length(centro), 1e-4f);
}

TEST_F(Inclinacion, TouchSchemeIgnoresTheAccelerometerAndNeverBrakes) {
  escribir(claves::Gyro, 0);
  guion.setAcceleration({0.5f, 0.5f, -0.7f});
  entregarBola();
  auto cambios = registrarFreno(3);
  EXPECT_TRUE(cambios.empty());
  EXPECT_EQ(raiz->transform().rotation(), tw::Quat(1, 0, 0, 0));
  EXPECT_FALSE(acele->banderas.xPlus || acele->banderas.xPlusR || acele->banderas.yPlus || acele->banderas.yPlusR);
  EXPECT_TRUE(enLog("no lo soporto"));
}

TEST_F(Inclinacion, OlderVariantSteersInEitherSchemeAtRotationSpeedOverBallSpeed) {
  escribir(claves::Gyro, 0);
  auto& modulo = engine.scene().create("ModuloAntiguo");
  auto& a = engine.scene().create("A", &modulo.transform());
  auto& b = engine.scene().create("B", &a.transform());
  auto& raizAntigua = engine.scene().create("C", &b.transform());
  auto v = std::make_unique<Acelerometro>();
  v->setEnabled(false);
  auto& variante = static_cast<Acelerometro&>(modulo.addComponent(std::move(v)));
  variante.setEnabled(true);
  EXPECT_EQ(variante.rootXZ.get(), &raizAntigua);
  variante.obtenerBola();
  guion.setAcceleration({0.5f, 0, -0.8f});
  segundosDeJuego(1);
  // Rotation speed 6 over ball speed 1.5: omega 4, a strong tilt turns 10 degrees per second.
  EXPECT_NEAR(glm::degrees(glm::angle(raizAntigua.transform().rotation())), 10, 0.2f);
  EXPECT_FALSE(variante.banderas.xPlus || variante.banderas.xPlusR);
}

}  // namespace
}  // namespace tiltway::prueba
