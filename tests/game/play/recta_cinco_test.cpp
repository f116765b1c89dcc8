// The blinking section of piece 8, in game time from its creation.
#include "game/play/recta_cinco.h"
#include "entorno_objetos.h"

namespace tiltway::prueba {
namespace {

struct Momento {
  double t;  // game seconds since the piece was made
  bool dibujada;
  bool solida;
};

// Solid 0-20, three blinks (drawing off/on every 0.3 s, still solid) to 21.8, gone to 31.8,
// back to 56.8, then the same again.
constexpr Momento kLineaDeTiempo[] = {
    {0.1, true, true},    {19.9, true, true},   {20.15, false, true}, {20.45, true, true},  {20.75, false, true},
    {21.05, true, true},  {21.35, false, true}, {21.65, true, true},  {21.9, false, false}, {31.7, false, false},
    {31.9, true, true},   {56.7, true, true},   {56.95, false, true}, {58.45, true, true},  {58.7, false, false},
    {68.5, false, false}, {68.7, true, true},
};

class Parpadeo : public EntornoObjetos {};

TEST_F(Parpadeo, FollowsItsTimelineInGameTimeAndTheBallFallsThroughTheGap) {
  engine.time().timeScale = 1.5f;
  tw::GameObject& pieza = engine.scene().instantiate(plantilla("Modulo8"), {0, 0, 0}, tw::Quat{1, 0, 0, 0});
  const double creada = engine.time().time;
  tw::GameObject* tramo = pieza.findChild("Cuerpo/Tramo");
  ASSERT_TRUE(tramo);
  auto* seccion = tramo->getComponent<RectaCinco>();
  ASSERT_TRUE(seccion && seccion->collider && seccion->Render);
  EXPECT_EQ(seccion->collider.get(), tramo->getComponent<tw::Collider>()) << "the copy points at the template";
  EXPECT_EQ(seccion->Render.get(), tramo->getComponent<tw::MeshRenderer>());
  // A ball resting on the section, to see it fall when the section goes.
  tw::GameObject& bola = engine.scene().instantiate(plantilla("Bola"), {0, 0.52f, 6}, tw::Quat{1, 0, 0, 0});

  for (const Momento& m : kLineaDeTiempo) {
    hastaTiempoDeJuego(creada + m.t);
    EXPECT_EQ(seccion->Render->enabled, m.dibujada) << "at " << m.t << " s";
    EXPECT_EQ(seccion->collider->enabled, m.solida) << "at " << m.t << " s";
    if (m.t == 19.9) {
      EXPECT_GT(bola.transform().position().y, 0.3f) << "the ball should still rest on the section";
      // A pause: real time passes, the section's clock does not.
      engine.time().timeScale = 0;
      segundos(15);
      EXPECT_TRUE(seccion->Render->enabled && seccion->collider->enabled);
      engine.time().timeScale = 1.5f;
    }
    if (m.t == 31.7) {
      EXPECT_LT(bola.transform().position().y, -5) << "the ball did not fall through the gap";
    }
  }
}

}  // namespace
}  // namespace tiltway::prueba
