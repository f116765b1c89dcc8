// The ghost ball follows the track's best run: the path a run keeps is where its ball was on the
// track at each step (the same places come back when the run is watched again), and in the next
// match the ghost stands at those places step by step, on the track as the player turns it,
// with nothing to collide with.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "game/autopilot/partida_autopiloto.h"
#include "game/common/repeticion.h"
#include "game/game.h"
#include "game/play/bola_fantasma.h"
#include "game/play/menu_partidas.h"
#include "game/play/ver_vuelta.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {
namespace {

float distancia(Vec3 a, Vec3 b) { return std::sqrt(glm::dot(a - b, a - b)); }

TEST(Fantasma, SigueLaMejorVueltaPasoAPaso) {
  EscenarioSinVentana juego(opcionesDelJuego(), 1 / 60.f);
  PartidaAutopiloto partida;
  partida.pista = 3;
  ASSERT_TRUE(jugarConAutopiloto(juego, partida).terminada());
  tw::Engine& e = juego.runtime().engine();
  const auto vuelta = mejorVuelta(e, 3);  // kept in memory: this game has no data folder
  ASSERT_TRUE(vuelta);
  ASSERT_GT(vuelta->path.size(), 100u);
  auto& mp = componenteEn<MenuPartidas>(e.scene(), "ContainerMenuPartidas");
  auto& fantasma = componenteEn<BolaFantasma>(e.scene(), "Fantasma");
  auto& ver = componenteEn<VerVuelta>(e.scene(), "VerVuelta");

  // The run watched again: at every step a place is kept for, the ball is there again.
  mp.IrMenuPartidasVictoria();
  mp.mostrarPista(3);
  ASSERT_TRUE(ver.ver(*vuelta));
  std::size_t vistos = 0;
  int visto = 0;
  for (int f = 0; f < 60 * 120 && !ver.terminada; ++f) {
    juego.fotograma();
    const int paso = fantasma.pasos;
    if (!mp.Bola || paso == visto || paso % static_cast<int>(tw::kReplayPathStride) != 0) continue;
    visto = paso;
    const std::size_t k = static_cast<std::size_t>(paso) / tw::kReplayPathStride - 1;
    if (k >= vuelta->path.size()) continue;
    EXPECT_LE(distancia(fantasma.lugarBola, vuelta->path[k]), tw::kReplayPathGrid) << "step " << paso;
    EXPECT_FALSE(fantasma.fantasma) << "a watched run has no ghost";
    ++vistos;
  }
  ASSERT_TRUE(ver.exacta);
  EXPECT_EQ(vistos, vuelta->path.size());
  ver.SalirDeVuelta();

  // The next match of the track: its ghost is at the kept place of each step, on the track as
  // it is turned now. The player does nothing; the ghost goes on to the finish and waits there.
  mp.iniciarpartida();
  int seguidos = 0;
  const int pasosDeLaVuelta = static_cast<int>(vuelta->path.size() * tw::kReplayPathStride);
  for (int f = 0; f < 60 * 120 && fantasma.pasos < pasosDeLaVuelta + 30; ++f) {
    juego.fotograma();
    if (!mp.partidaCurso || e.time().timeScale == 0) break;  // the player's ball fell
    if (!mp.Bola || fantasma.pasos == 0) continue;
    ASSERT_TRUE(fantasma.fantasma) << "step " << fantasma.pasos;
    const tw::Transform& pista = mp.Mapa->child(0).transform();
    const Vec3 enPista = pista.inverseTransformPoint(fantasma.fantasma->transform().position());
    EXPECT_LE(distancia(enPista, BolaFantasma::lugarEnCamino(vuelta->path, fantasma.pasos)), 1e-3f);
    const int paso = fantasma.pasos;
    if (paso % static_cast<int>(tw::kReplayPathStride) == 0 && paso <= pasosDeLaVuelta) {
      EXPECT_LE(distancia(enPista, vuelta->path[static_cast<std::size_t>(paso) / tw::kReplayPathStride - 1]), 1e-3f);
    }
    ++seguidos;
  }
  EXPECT_GT(seguidos, 60);
  ASSERT_TRUE(fantasma.fantasma);
  EXPECT_FALSE(fantasma.fantasma->getComponent<tw::Collider>());
  EXPECT_FALSE(fantasma.fantasma->getComponent<tw::SphereCollider>());
  EXPECT_FALSE(fantasma.fantasma->getComponent<tw::Rigidbody>());

  // Switched off in the settings: the match has no ghost.
  fantasma.cambiarFantasma(false);
  EXPECT_FALSE(fantasma.fantasma);
  mp.Reiniciar();
  for (int f = 0; f < 60; ++f) juego.fotograma();
  EXPECT_FALSE(fantasma.fantasma);
}

}  // namespace
}  // namespace tiltway::prueba
