#pragma once
// The whole game, headless, from a fresh memory store, for the autopilot tests: a code match
// started the way the level editor starts one.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/automation/automation.h"
#include "engine/physics/physics.h"
#include "game/game.h"
#include "game/common/claves.h"
#include "game/play/menu_partidas.h"

namespace tiltway::prueba {

struct Juego {
  std::unique_ptr<tw::GameRuntime> runtime;
  MenuPartidas* mp = nullptr;
  std::string error;

  explicit Juego(int esquema = 1, float sensibilidad = -1) {
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = registerGame;
    runtime = std::make_unique<tw::GameRuntime>(o);
    primerInicioHecho(runtime->store());
    claves::escribir(runtime->store(), claves::Gyro, esquema);
    claves::escribir(runtime->store(), claves::Sensibilidad, sensibilidad);
    if (!runtime->loadScene(error)) return;
    if (tw::GameObject* c = runtime->engine().scene().find("ContainerMenuPartidas")) mp = c->getComponent<MenuPartidas>();
    frames(5);
  }
  tw::Engine& engine() { return runtime->engine(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(1 / 60.f);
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
