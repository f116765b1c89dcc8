#pragma once
// The whole game scene with the game's own ad service, which tests may script: videos that
// play out on the next frame, two earned events, the reward after the close, no fill.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/ads.h"
#include "engine/ui/ui.h"
#include "game/ads/anuncios.h"
#include "game/common/campos_ajenos.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

class JuegoAnuncios : public JuegoEnPrueba {
 public:
  JuegoAnuncios() { crear(); }

  void empezar() {
    primerInicioHecho(store());
    cargarEscena();
    frames(10);
  }
  tw::LocalAdService& ads() { return juego->ads(); }
  Anuncios& anuncio(std::string_view boton) { return de<Anuncios>(boton); }
  void click(std::string_view n) { ASSERT_TRUE(de<tw::Button>(n).click()) << n; }
  int leer(std::string_view k) { return store().getInt(k, 0); }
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
  void llamarMp(std::string_view op) {
    ASSERT_TRUE(llamar(Handle<GameObject>(&objeto("ContainerMenuPartidas")), op)) << op;
  }
};

}  // namespace tiltway::prueba
