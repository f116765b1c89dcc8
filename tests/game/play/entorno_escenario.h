#pragma once
// What the scenery and checkpoint tests share: an engine with a memory store, tweens, the
// game's component types and a clock of 1/60 s frames.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/scene_file.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/control/registro_control.h"
#include "game/economy/registro_economia.h"
#include "game/game.h"
#include "game/play/registro.h"
#include "tests/game/common/motor_de_prueba.h"

namespace tiltway::prueba {

// Points and turns compared with room for float rounding.
MATCHER_P(CercaDe, v, "") { return glm::length(arg - v) < 1e-3f; }
MATCHER_P(MismoGiro, q, "") { return std::abs(glm::dot(arg, q)) > 1 - 1e-5f; }

class EntornoEscenario : public ::testing::Test, public MotorDePrueba {
 protected:
  EntornoEscenario() {
    unirServicios();
    tw::registerWidgets(engine);
    tw::registerRender(engine);
    tw::registerAudio(engine);
    registrarPlay(engine);
    registrarControl(engine);
    registrarEconomia(engine);  // the loading screen starts the time query
  }

  // Loads a scene file of the game's assets, or of the tests' own folder.
  void cargar(const std::string& archivo, const std::string& raiz = TILTWAY_SOURCE_DIR "/assets") {
    std::string error;
    ASSERT_TRUE(tw::SceneLoader::loadAll(engine, raiz, archivo, error)) << error;
  }
};

}  // namespace tiltway::prueba
