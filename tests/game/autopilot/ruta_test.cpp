// The route the autopilot reads from a built track: the pieces' racing lines in the order the
// pieces hang on each other, following the track as it turns.
#include <gtest/gtest.h>

#include "game/autopilot/ruta_pista.h"
#include "juego_autopiloto.h"

namespace tiltway::prueba {
namespace {

TEST(RutaPista, JoinsThePiecesLinesFromTheDropPointToBehindTheGoal) {
  Juego j;
  ASSERT_TRUE(j.mp) << j.error;
  j.jugar("0-0;13.0.1.8.14.");
  ASSERT_TRUE(j.mp->Mapa);
  const RutaPista ruta = RutaPista::leer(*j.mp->Mapa);
  ASSERT_FALSE(ruta.vacia());
  EXPECT_EQ(ruta.modulos(), 5);
  std::vector<tw::Vec3> mundo;
  ruta.enMundo(mundo);
  // It starts under the ball's drop point (0, 1, 1) and runs away from the camera, along -X.
  EXPECT_NEAR(mundo.front().x, 0, 1e-4);
  EXPECT_NEAR(mundo.front().z, 1, 1e-4);
  EXPECT_LT(mundo[1].x, mundo[0].x);
  for (std::size_t i = 1; i < ruta.puntos().size(); ++i)
    EXPECT_GT(ruta.puntos()[i].distancia, ruta.puntos()[i - 1].distancia) << "point " << i;
  // After the corner (module 1 turns toward +X in its own frame) the line runs across the screen.
  const tw::Vec3 fin = mundo.back();
  EXPECT_GT(std::abs(fin.z - 1), 10);
  // The blinking piece's waiting point knows the section it waits for; no other point does.
  int esperas = 0;
  for (const PuntoRuta& p : ruta.puntos())
    if (p.tramo) {
      ++esperas;
      EXPECT_EQ(p.modulo, 3);
    }
  EXPECT_EQ(esperas, 1);
}

TEST(RutaPista, TurnsWithTheTrack) {
  Juego j;
  ASSERT_TRUE(j.mp) << j.error;
  j.jugar("0-0;13.0.0.14.");
  const RutaPista ruta = RutaPista::leer(*j.mp->Mapa);
  std::vector<tw::Vec3> antes, despues;
  ruta.enMundo(antes);
  j.mp->Mapa->child(0).transform().rotateAround({0, 0.5f, 1}, {0, 0, 1}, 10);
  ruta.enMundo(despues);
  // Tipped toward the far end, the far end of the line lies lower; the length stays.
  EXPECT_LT(despues.back().y, antes.back().y - 3);
  EXPECT_NEAR(glm::length(despues.back() - despues.front()), glm::length(antes.back() - antes.front()), 1e-3);
}

struct CasoSeguir {
  tw::Vec3 bola;
  std::size_t segmento;
  float distancia;
};

// A straight track: the line runs from x = 0 to behind the goal along -X at z = 1.
TEST(RutaPista, FollowsTheBallForwardAndBackOneSegmentAtATime) {
  Juego j;
  ASSERT_TRUE(j.mp) << j.error;
  j.jugar("0-0;13.0.0.14.");
  const RutaPista ruta = RutaPista::leer(*j.mp->Mapa);
  std::vector<tw::Vec3> mundo;
  ruta.enMundo(mundo);
  ASSERT_EQ(ruta.puntos().size(), 5u);  // drop point, three attach points, behind the goal
  const CasoSeguir casos[] = {
      {{0, 0.5f, 1}, 0, 0},    {{-4, 0.5f, 1}, 0, 4},      {{-9, 0.5f, 2}, 1, 9},
      {{-20, 0.5f, 0}, 2, 20}, {{-40, 0.5f, 1}, 3, 37.5f},  // past the end: held at the end
  };
  PosicionRuta pos;
  for (const CasoSeguir& c : casos) {
    pos = ruta.seguir(mundo, c.bola, pos);
    EXPECT_EQ(pos.segmento, c.segmento) << "ball at x " << c.bola.x;
    EXPECT_NEAR(pos.distancia, c.distancia, 1e-3) << "ball at x " << c.bola.x;
  }
  // Back near the start: the route follows it back.
  for (int i = 0; i < 4; ++i) pos = ruta.seguir(mundo, {-1, 0.5f, 1}, pos);
  EXPECT_EQ(pos.segmento, 0u);
  EXPECT_NEAR(pos.distancia, 1, 1e-3);
  // One metre off the line either side: the same distance, opposite sides.
  const PosicionRuta a = ruta.seguir(mundo, {-4, 0.5f, 2}, pos);
  const PosicionRuta b = ruta.seguir(mundo, {-4, 0.5f, 0}, pos);
  EXPECT_NEAR(std::abs(a.lateral), 1, 1e-3);
  EXPECT_NEAR(a.lateral, -b.lateral, 1e-3);
}

}  // namespace
}  // namespace tiltway::prueba
