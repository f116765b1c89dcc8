#pragma once
// The level editor in the real game scene, headless, from a fresh memory store.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/automation/automation.h"
#include "engine/ui/ui.h"
#include "game/editor/creador_mapas.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

class EntornoEditor : public JuegoReal {
 protected:
  CreadorMapas* cm = nullptr;

  void SetUp() override {
    JuegoReal::SetUp();
    if (HasFatalFailure()) return;
    cm = &componenteEn<CreadorMapas>(escena(), "CreadorMapas");
    cm->PruebaActiva = false;  // the finishable check has tests of its own
  }
  // A press as the player makes it, on the button of the object `nombre`.
  void pulsar(const std::string& nombre) {
    auto& b = componenteEn<tw::Button>(escena(), nombre);
    ASSERT_TRUE(b.click()) << nombre << " did not take the press";
    frames(15);  // the menu tweens are over
  }
  void empezarPista() {
    pulsar("AbrirMenuCreador");
    pulsar("Crear");
  }
  // Places module n with its button (BotonM1 places module 0).
  void poner(int n) { pulsar("BotonM" + std::to_string(n + 1)); }
};

}  // namespace tiltway::prueba
