#include "game/editor/prueba_terminable.h"

#include <algorithm>
#include <system_error>

namespace tiltway {

namespace {
constexpr float kSegundosPorFotograma = 1 / 30.f;  // as the campaign check plays
}

ResultadoAutopiloto PruebaTerminable::jugar(tw::GameRuntime::Options juego, const std::string& codigo, float velocidad,
                                            const ProgresoAutopiloto& progreso, const std::atomic<bool>* cancelar) {
  juego.dataDir.clear();         // never the player's saved game
  juego.realNetwork = false;     // nor the time server
  juego.settleRequests = false;  // and no frame waits on a request
  EscenarioSinVentana escenario(std::move(juego), kSegundosPorFotograma);
  PartidaAutopiloto partida;
  partida.codigo = codigo;
  partida.velocidad = velocidad;
  partida.cancelar = cancelar;
  return jugarConAutopiloto(escenario, partida, progreso);
}

PruebaTerminable::PruebaTerminable(tw::GameRuntime::Options juego, std::string codigo, float velocidad)
    : codigo_(std::move(codigo)) {
  auto prueba = [this, velocidad](tw::GameRuntime::Options opciones) {
    ResultadoAutopiloto r = jugar(
        std::move(opciones), codigo_, velocidad,
        [this](float f) {
          // The ball rolls back now and then; the bar only ever grows.
          progreso_ = std::max(progreso_.load(), std::clamp(f, 0.f, 1.f));
        },
        &cancelar_);
    {
      std::lock_guard<std::mutex> l(mutex_);
      resultado_ = std::move(r);
    }
    acabada_ = true;
  };
  try {
    hilo_ = std::thread([prueba, juego]() mutable { prueba(std::move(juego)); });
  } catch (const std::system_error&) {
    // Where no thread can start (a browser page has none), the check plays here and now: the
    // game stands still for the few seconds it takes.
    prueba(std::move(juego));
  }
}

PruebaTerminable::~PruebaTerminable() {
  cancelar_ = true;
  if (hilo_.joinable()) hilo_.join();
}

ResultadoAutopiloto PruebaTerminable::resultado() const {
  std::lock_guard<std::mutex> l(mutex_);
  return resultado_;
}

}  // namespace tiltway
