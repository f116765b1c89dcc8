#pragma once
// The real game as the program builds it (tiltway::opcionesDelJuego), headless: the one base of
// the tests that go through the real content. A fixture changes `opciones` (a data folder, the
// real network, another scene, settings) before it creates the game.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/automation/automation.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {

// One game of a test: what it starts with, its runtime once created, and how tests drive and
// read it (frames of the headless 1/60 s, objects and behaviours by name).
class JuegoEnPrueba {
 public:
  virtual ~JuegoEnPrueba() = default;

  tw::GameRuntime::Options opciones = opcionesDePrueba();
  std::unique_ptr<tw::GameRuntime> juego;

  // The real game's options, but the rankings take plain adds: test games enter them with
  // records written straight into the saved game, which no kept run proves. A test of verified
  // boards sets "verifiedRankings" back to "1".
  static tw::GameRuntime::Options opcionesDePrueba() {
    tw::GameRuntime::Options o = opcionesDelJuego();
    o.settings["verifiedRankings"] = "0";
    return o;
  }

  // A new runtime from `opciones`; one made before leaves first, as a game that quits.
  tw::GameRuntime& crear() {
    juego.reset();
    juego = std::make_unique<tw::GameRuntime>(opciones);
    return *juego;
  }
  // The scene of `opciones`, in a runtime made now unless there is one.
  void cargarEscena() {
    if (!juego) crear();
    std::string error;
    ASSERT_TRUE(juego->loadScene(error)) << error;
  }

  tw::GameRuntime& runtime() { return *juego; }
  tw::Engine& engine() { return juego->engine(); }
  tw::Scene& escena() { return engine().scene(); }
  tw::SettingsStore& store() { return juego->store(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(1 / 60.f);
  }
  void segundos(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  tw::GameObject& objeto(std::string_view nombre) { return objetoEn(escena(), nombre); }
  template <class T>
  T& de(std::string_view nombre) {
    return componenteEn<T>(escena(), nombre);
  }
  bool enElLog(std::string_view texto) {
    for (auto& l : engine().log().lines())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
};

// The game scene loaded from a fresh memory store, a few frames run, the match flow at hand.
class JuegoReal : public ::testing::Test, public JuegoEnPrueba {
 protected:
  MenuPartidas* mp = nullptr;

  // Saved values a test wants before the scene starts.
  virtual void antesDeCargar(tw::SettingsStore&) {}

  void SetUp() override {
    crear();
    antesDeCargar(store());
    cargarEscena();
    if (HasFatalFailure()) return;
    mp = &de<MenuPartidas>("ContainerMenuPartidas");
    frames(5);
  }
};

}  // namespace tiltway::prueba
