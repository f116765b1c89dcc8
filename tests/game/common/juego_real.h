#pragma once
// The whole game in its real scene (assets/scenes/game.json), headless, from a fresh memory
// store: the base of the tests that go through the real content.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/automation/automation.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {

class JuegoReal : public ::testing::Test {
 protected:
  std::unique_ptr<tw::GameRuntime> juego;
  MenuPartidas* mp = nullptr;

  // Saved values a test wants before the scene starts.
  virtual void antesDeCargar(tw::SettingsStore&) {}

  void SetUp() override {
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = registerGame;
    juego = std::make_unique<tw::GameRuntime>(o);
    antesDeCargar(juego->store());
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
    mp = &componenteEn<MenuPartidas>(escena(), "ContainerMenuPartidas");
    frames(5);
  }
  tw::Engine& engine() { return juego->engine(); }
  tw::Scene& escena() { return juego->engine().scene(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) juego->engine().frame(1 / 60.f);
  }
};

}  // namespace tiltway::prueba
