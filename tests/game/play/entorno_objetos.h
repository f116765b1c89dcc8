#pragma once
// A headless game with the real track content and physics: memory store, tweens, the physics
// world, and the match flow on "ContainerMenuPartidas" with the defeat panel, but no menus,
// camera or controllers.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/scene_file.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/play/derrota.h"
#include "game/play/menu_partidas.h"
#include "game/play/registro.h"
#include "tests/game/common/motor_de_prueba.h"

namespace tiltway::prueba {

class EntornoObjetos : public ::testing::Test, public MotorDePrueba {
 protected:
  tw::PhysicsWorld fisica{engine};
  MenuPartidas* mp = nullptr;

  void SetUp() override {
    unirServicios();
    tw::registerWidgets(engine);
    tw::registerPhysics(engine);
    tw::registerRender(engine);
    tw::registerAudio(engine);
    registrarPartidas(engine);
    registrarObjetosPista(engine);
    std::string error;
    ASSERT_TRUE(
        tw::SceneLoader::loadAll(engine, TILTWAY_SOURCE_DIR, "tests/game/play/scenes/objetos_prueba.json", error))
        << error;
    mp = objeto("ContainerMenuPartidas").getComponent<MenuPartidas>();
    ASSERT_TRUE(mp);
    frames(1);
  }

  tw::GameObject& plantilla(std::string_view nombre) {
    tw::GameObject* o = engine.scene().findTemplate(nombre);
    if (!o) throw std::runtime_error("no template " + std::string(nombre));
    return *o;
  }
  // Runs frames until the game clock reaches `t` (game seconds since the engine started).
  void hastaTiempoDeJuego(double t) {
    for (int i = 0; i < 100000 && engine.time().time < t; ++i) engine.frame(kFrame);
  }

  // A code match as the daily track or the editor starts one: it pays a fixed prize once won.
  void empezarCodigo(const std::string& codigo, int premio = 70) {
    mp->CodigoPartida = codigo;
    mp->monedasCreador = premio;
    mp->TipoPartida = 0;
    mp->PorCreador();
    segundos(0.5f);  // the ball is in play after 0.4 s of game time
  }
  // The modules of a built track in order, followed from attach point to attach point.
  static std::vector<std::string> modulosDe(tw::GameObject& mapa) {
    std::vector<std::string> nombres{mapa.name()};
    tw::Transform* union_ = mapa.transform().childPath({0, 0, 0, 0});
    while (union_ && union_->childCount() > 0) {
      tw::Transform* modulo = union_->child(0);
      nombres.push_back(modulo->gameObject().name());
      union_ = modulo->childPath({0, 0});
    }
    return nombres;
  }
  int puntos() { return claves::leer(*store, claves::Puntos); }
  tw::GameObject& bola() { return *mp->Bola; }
};

}  // namespace tiltway::prueba
