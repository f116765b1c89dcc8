#pragma once
// A headless game for the control tests: memory store, tweens, scripted input, physics, and a
// small match built in code (match flow, settings sliders, a start module with its tilting
// root, a ball that stays where the test puts it).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/control/acelerometro2.h"
#include "game/control/camara_movimiento.h"
#include "game/control/col_camara.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"
#include "game/play/registro.h"
#include "game/settings/configuracion.h"
#include "tests/game/common/motor_de_prueba.h"

namespace tiltway::prueba {

inline constexpr float kFrame = 1 / 60.f;

// Engine and services only: for tests that load a scene file.
class MotorControl : public ::testing::Test, public MotorDePrueba {
 protected:
  tw::PhysicsWorld fisica{engine};
  tw::ScriptedInput guion;
  tw::Input input{&guion};

  MotorControl() {
    engine.addSystem(input);
    engine.provide(&input);
    unirServicios();
    tw::registerWidgets(engine);
    tw::registerPhysics(engine);
    tw::registerRender(engine);
    tw::registerAudio(engine);
    registerGame(engine);
  }

  bool enLog(std::string_view linea) {
    for (auto& l : engine.log().lines())
      if (l == linea) return true;
    return false;
  }
};

// A match in progress, built in code.
class EntornoControl : public MotorControl {
 protected:
  MenuPartidas* mp = nullptr;
  Configuracion* config = nullptr;
  tw::GameObject* mapa = nullptr;  // the start module
  tw::GameObject* raiz = nullptr;  // its tilting root
  tw::GameObject* bola = nullptr;
  tw::Rigidbody* cuerpo = nullptr;
  Acelerometro2* acele = nullptr;

  tw::Slider& deslizador(std::string name, float lo, float hi, float v) {
    auto& s = engine.scene().create(std::move(name)).addComponent<tw::Slider>();
    s.minValue = lo;
    s.maxValue = hi;
    s.value = v;
    return s;
  }

  void SetUp() override {
    tw::Scene& scene = engine.scene();
    auto& cont = scene.create("ContainerMenuPartidas");
    mp = &cont.addComponent<MenuPartidas>();
    mp->MenuDerrota = &scene.create("MenuDerrota");
    mp->MenuDerrota->setActive(false);
    mp->menuEnPartida = &scene.create("menuEnPartida");

    config = &scene.create("Configuracion").addComponent<Configuracion>();
    config->VeRot = &deslizador("VeRot", 1, 12, 6);
    config->SSensibilidad = &deslizador("SSensibilidad", -3, 1, -1);
    config->SVBola = &deslizador("SVBola", 1, 2, 1.5f);
    mp->menuConfiguracion = config;

    mapa = &scene.create("Mapa");
    raiz = &scene.create("Raiz", &mapa->transform());
    auto a = std::make_unique<Acelerometro2>();  // comes disabled with the track
    a->setEnabled(false);
    a->RootY = raiz;
    acele = static_cast<Acelerometro2*>(&mapa->addComponent(std::move(a)));
    mp->Mapa = mapa;

    // The ball stays where a test puts it and keeps the velocity a test gives it.
    bola = &scene.create("Bola");
    bola->setTag("Bolas");
    bola->transform().setPosition({0, 1, 1});
    cuerpo = &bola->addComponent<tw::Rigidbody>();
    cuerpo->isKinematic = true;
    bola->addComponent<tw::SphereCollider>();
    mp->Bola = bola;
    frames(1);
  }

  // What the match flow does 0.3 s and 0.4 s after a start, for the tilt controller.
  void entregarBola() {
    acele->setEnabled(true);
    acele->obtenerBola();
  }
  void escribir(const claves::ClaveInt& c, int v) { claves::escribir(*store, c, v); }
};

}  // namespace tiltway::prueba
