#pragma once
// The whole game, headless, from a fresh memory store, for the autopilot tests: a code match
// started the way the level editor starts one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/physics/physics.h"
#include "game/common/claves.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

struct Juego : JuegoEnPrueba {
  MenuPartidas* mp = nullptr;
  std::string error;

  explicit Juego(int esquema = 1, float sensibilidad = -1) {
    crear();
    primerInicioHecho(store());
    claves::escribir(store(), claves::Gyro, esquema);
    claves::escribir(store(), claves::Sensibilidad, sensibilidad);
    if (!juego->loadScene(error)) return;
    if (tw::GameObject* c = escena().find("ContainerMenuPartidas")) mp = c->getComponent<MenuPartidas>();
    frames(5);
  }
  // Builds and starts the track of `codigo`; the ball arrives 0.4 s later.
  void jugar(const std::string& codigo) {
    mp->CodigoPartida = codigo;
    mp->monedasCreador = 70;
    mp->TipoPartida = 0;
    mp->PorCreador();
  }
};

}  // namespace tiltway::prueba
