#pragma once
// The real game scene, headless, with the game's own leaderboard service (in memory, on a free
// loopback port). Every frame waits for the replies under way, so a reply lands on the frame
// after its request. Helpers put entries on a board through the service's own requests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/net.h"
#include "engine/ui/ui.h"
#include "game/common/claves.h"
#include "game/online/control_ranking.h"
#include "game/online/highscores.h"
#include "game/online/respuesta_tablero.h"
#include "game/online/tableros.h"
#include "tests/game/common/juego_real.h"

namespace tiltway::prueba {

class EntornoOnline : public ::testing::Test, public JuegoEnPrueba {
 protected:
  // Keys written before the scene loads, as on a device that has played before.
  virtual void antesDeCargar(tw::SettingsStore&) {}

  void SetUp() override {
    crear();
    primerInicioHecho(store());
    antesDeCargar(store());
    cargarEscena();
    if (HasFatalFailure()) return;
    frames(3);
  }

  template <class T>
  T& en(const std::string& objeto) {
    tw::GameObject* o = engine().scene().find(objeto);
    if (!o || !o->getComponent<T>()) throw std::runtime_error("no such behaviour on " + objeto);
    return *o->getComponent<T>();
  }
  Highscores& tablero(int k) { return en<Highscores>("Highscores" + std::to_string(k)); }
  ControlRanking& control() { return en<ControlRanking>("ControlRanking"); }
  Tableros& servicio() { return *tableros(engine()); }
  // Points the boards at another service (the game's own has started by then).
  void apuntarA(const std::string& raiz) {
    servicio().webURL();
    servicio().fijarRaiz(raiz);
  }

  // One request straight to the service; its reply text (the test fails on an error).
  std::string pedir(const std::string& url) {
    auto r = juego->http().get(url);
    for (int i = 0; i < 400 && !r->isDone(); ++i) juego->http().pollFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(r->isDone() && !r->failed()) << r->error();
    return r->text();
  }
  void anadir(const std::string& nombreTablero, int codigo, int segundos, const std::string& nombre) {
    const CodigosTablero c = servicio().codigos(nombreTablero);
    EXPECT_EQ(
        pedir(peticionAnadir(servicio().webURL(), c.privateCode, std::to_string(codigo), codigo, segundos, nombre)),
        "OK");
  }
  std::string leer(const std::string& nombreTablero) {
    return pedir(peticionLeer(servicio().webURL(), servicio().codigos(nombreTablero).publicCode));
  }
  // n entries of other players with totals 100, 101, ...
  void llenar(const std::string& nombreTablero, int n) {
    for (int i = 0; i < n; ++i) anadir(nombreTablero, 5000 + i, 100 + i, "otro" + std::to_string(i));
  }
  // A player who has done the first block with these best times.
  void bloqueHecho(int porPista, int mdesBlo = 11) {
    claves::escribir(store(), claves::MdesBlo, mdesBlo);
    for (int n = 1; n <= 10; ++n) claves::escribir(store(), claves::RecordInt(n), porPista);
  }
  void jugador(const std::string& nombre, int codigo) {
    claves::escribir(store(), claves::Name, nombre);
    claves::escribir(store(), claves::CodigoJugador, codigo);
  }
  // A refresh of board k and the frames its requests take.
  void refrescar(int k, int n = 8) {
    tablero(k).Actualizar();
    frames(n);
  }
  std::string fila(int k, int fila1, const char* columna) {
    return en<tw::Label>("Highscores" + std::to_string(k) + "/MenuRanking/TarjetaRanking/Filas/Fila" +
                         std::to_string(fila1) + "/" + columna + "Fila")
        .text;
  }
};

}  // namespace tiltway::prueba
