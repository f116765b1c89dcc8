#pragma once
// The real game scene in a headless runtime, for the texts and the first start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/headless.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

class JuegoLang : public ::testing::Test, public JuegoEnPrueba {
 protected:
  void cargar() {
    cargarEscena();
    if (HasFatalFailure()) return;
    frames(2);
  }
  std::string texto(std::string_view nombre) { return objeto(nombre).getComponent<tw::Label>()->text; }
};

}  // namespace tiltway::prueba
