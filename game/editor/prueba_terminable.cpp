#include "game/editor/prueba_terminable.h"

#include <algorithm>

namespace tiltway {

namespace {
constexpr float kSegundosPorFotograma = 1 / 30.f;  // as the campaign check plays
}

ResultadoAutopiloto PruebaTerminable::jugar(tw::GameRuntime::Options juego, const std::string& codigo,
                                            float velocidad, const ProgresoAutopiloto& progreso,
                                            const std::atomic<bool>* cancelar) {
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
  hilo_ = std::thread([this, juego = std::move(juego), velocidad]() mutable {
    ResultadoAutopiloto r = jugar(
        std::move(juego), codigo_, velocidad,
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
  });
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
