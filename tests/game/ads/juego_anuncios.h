#pragma once
// The whole game scene with the game's own ad service, which tests may script: videos that
// play out on the next frame, two earned events, the reward after the close, no fill.
#include <gtest/gtest.h>

#include <string>

#include "engine/automation/automation.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui.h"
#include "game/ads/anuncios.h"
#include "game/common/campos_ajenos.h"
#include "game/game.h"
#include "game/play/menu_partidas.h"
#include "tests/game/common/buscar.h"

namespace tiltway::prueba {

class JuegoAnuncios {
 public:
  JuegoAnuncios() : runtime_(opciones()) {}

  void empezar() {
    primerInicioHecho(runtime_.store());
    std::string error;
    ASSERT_TRUE(runtime_.loadScene(error)) << error;
    frames(10);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine().frame(1 / 60.f);
  }
  void segundos(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  tw::Engine& engine() { return runtime_.engine(); }
  tw::SettingsStore& store() { return runtime_.store(); }
  tw::LocalAdService& ads() { return runtime_.ads(); }
  tw::GameObject& objeto(std::string_view n) { return objetoEn(engine().scene(), n); }
  template <class T>
  T& de(std::string_view n) { return componenteEn<T>(engine().scene(), n); }
  Anuncios& anuncio(std::string_view boton) { return de<Anuncios>(boton); }
  void click(std::string_view n) { ASSERT_TRUE(de<tw::Button>(n).click()) << n; }
  int leer(std::string_view k) { return store().getInt(k, 0); }
  bool enElLog(std::string_view texto) {
    for (auto& l : engine().log().lines())
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }

 private:
  static tw::GameRuntime::Options opciones() {
    tw::GameRuntime::Options o;
    o.assets = tw::findAssets(nullptr);
    o.registerGame = [](tw::Engine& e) { registerGame(e); };
    return o;
  }
  tw::GameRuntime runtime_;
};

// A campaign match of track 1 under way.
struct Partida : JuegoAnuncios {
  explicit Partida(int puntos = 0) {
    if (puntos) store().setInt("Puntos", puntos);
    empezar();
    click("BotonJugar");
    frames(20);
    click("jugarB");
    frames(30);
  }
  MenuPartidas& mp() { return de<MenuPartidas>("ContainerMenuPartidas"); }
  void llamarMp(std::string_view op) { ASSERT_TRUE(llamar(Handle<GameObject>(&objeto("ContainerMenuPartidas")), op)) << op; }
};

}  // namespace tiltway::prueba
