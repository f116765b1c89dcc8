#pragma once
// The whole game scene with a saved game set up beforehand and a time server that answers a
// chosen local date (or fails): the calendar and the event as the player meets them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/automation/automation.h"
#include "game/economy/recompensa_diaria.h"
#include "game/game.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {

class JuegoEconomia {
 public:
  // redReal: the time query goes through real sockets to the server of the build settings.
  explicit JuegoEconomia(bool redReal = false) : runtime_(opciones(redReal)) {}

  tw::SettingsStore& store() { return runtime_.store(); }
  tw::Engine& engine() { return runtime_.engine(); }
  tw::GameRuntime& runtime() { return runtime_; }
  void evento(bool on) { engine().config().set("enEvento", on ? "1" : "0"); }

  // Starts the game scene with the time server answering `fecha` ("DD/MM/YYYY HH:MM:SS"), or
  // failing when it is empty.
  void empezar(const std::string& fecha) {
    if (runtime_.options().realNetwork) return empezarConLaRed();
    if (fecha.empty()) {
      runtime_.scriptedUdp().answerNothing();
    } else {
      auto ms = tw::unixMillisFromLocalText(fecha);
      ASSERT_TRUE(ms) << fecha;
      runtime_.scriptedUdp().answerTime(*ms);
    }
    empezarConLaRed();
  }
  void empezarConLaRed() {
    primerInicioHecho(runtime_.store());
    std::string error;
    ASSERT_TRUE(runtime_.loadScene(error)) << error;
    frames(30);
  }
  bool enElLog(std::string_view texto) {
    for (auto& l : engine().log().lines())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(1 / 60.f);
  }
  int leer(std::string_view clave, int def = 0) { return store().getInt(clave, def); }

  RecompensaDiaria& recompensa() { return componenteEn<RecompensaDiaria>(engine().scene(), "RecompensaDiaria"); }
  tw::GameObject& objeto(std::string_view nombre) { return objetoEn(engine().scene(), nombre); }
  bool calendarioVisible() {
    return objeto("menuRecompesaDiaria").transform().localScale().x > 0.99f && recompensa().calendarioAbierto();
  }
  // The marker lit on the calendar (1..7), 0 for none.
  int marcador() {
    int lit = 0;
    for (int i = 1; i <= 7; ++i)
      if (objeto("Flecha" + std::to_string(i)).activeInHierarchy()) lit = lit ? -1 : i;
    return lit;
  }
  void recoger() {
    ASSERT_TRUE(componenteEn<tw::Button>(engine().scene(), "RecojerPremio").click());
    frames(20);
  }

 private:
  static tw::GameRuntime::Options opciones(bool redReal) {
    tw::GameRuntime::Options o;
    o.realNetwork = redReal;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    return o;
  }
  tw::GameRuntime runtime_;
};

}  // namespace tiltway::prueba
