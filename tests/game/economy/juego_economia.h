#pragma once
// The whole game scene with a saved game set up beforehand and a time server that answers a
// chosen local date (or fails): the calendar and the event as the player meets them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/economy/recompensa_diaria.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

class JuegoEconomia : public JuegoEnPrueba {
 public:
  // redReal: the time query goes through real sockets to the server of the build settings.
  explicit JuegoEconomia(bool redReal = false) {
    opciones.realNetwork = redReal;
    crear();
  }

  void evento(bool on) { engine().config().set("enEvento", on ? "1" : "0"); }

  // Starts the game scene with the time server answering `fecha` ("DD/MM/YYYY HH:MM:SS"), or
  // failing when it is empty.
  void empezar(const std::string& fecha) {
    if (juego->options().realNetwork) return empezarConLaRed();
    if (fecha.empty()) {
      juego->scriptedUdp().answerNothing();
    } else {
      auto ms = tw::unixMillisFromLocalText(fecha);
      ASSERT_TRUE(ms) << fecha;
      juego->scriptedUdp().answerTime(*ms);
    }
    empezarConLaRed();
  }
  void empezarConLaRed() {
    primerInicioHecho(store());
    cargarEscena();
    frames(30);
  }
  int leer(std::string_view clave, int def = 0) { return store().getInt(clave, def); }

  RecompensaDiaria& recompensa() { return componenteEn<RecompensaDiaria>(engine().scene(), "RecompensaDiaria"); }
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
};

}  // namespace tiltway::prueba
