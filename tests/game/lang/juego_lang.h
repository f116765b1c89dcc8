#pragma once
// The real game scene in a headless runtime, for the texts and the first start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/automation/automation.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/game.h"

namespace tiltway::prueba {

class JuegoLang : public ::testing::Test {
 protected:
  std::unique_ptr<tw::GameRuntime> juego;

  tw::GameRuntime& crear() {
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    juego = std::make_unique<tw::GameRuntime>(o);
    return *juego;
  }
  void cargar() {
    if (!juego) crear();
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) juego->engine().frame(1 / 60.f);
  }
  tw::SettingsStore& store() { return juego->store(); }
  tw::GameObject& objeto(std::string_view nombre) {
    tw::GameObject* o = juego->engine().scene().find(nombre);
    if (!o) throw std::runtime_error("no object " + std::string(nombre));
    return *o;
  }
  std::string texto(std::string_view nombre) { return objeto(nombre).getComponent<tw::Label>()->text; }
};

}  // namespace tiltway::prueba
