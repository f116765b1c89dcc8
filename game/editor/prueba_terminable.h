#pragma once
// "Can it be finished?": the autopilot plays a new track in a headless game of its own, on a
// worker thread, while the player's game goes on. The worker shares nothing with the game but
// the few numbers it reports here; the game only reads them between frames.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "engine/automation/automation.h"
#include "game/autopilot/partida_autopiloto.h"

namespace tiltway {

class PruebaTerminable {
 public:
  // Starts playing `codigo` at ball speed `velocidad` in a fresh game made with `juego` (its
  // data folder is dropped: the check's game keeps its store in memory).
  PruebaTerminable(tw::GameRuntime::Options juego, std::string codigo, float velocidad);
  ~PruebaTerminable();  // stops the worker at its next frame and waits for it
  PruebaTerminable(const PruebaTerminable&) = delete;
  PruebaTerminable& operator=(const PruebaTerminable&) = delete;

  void cancelar() { cancelar_ = true; }
  bool acabada() const { return acabada_; }     // the worker is done: resultado() is final
  float progreso() const { return progreso_; }  // 0..1 of the track's route so far
  ResultadoAutopiloto resultado() const;
  const std::string& codigo() const { return codigo_; }

  // The same check in the calling thread (tools and tests that drive it step by step).
  static ResultadoAutopiloto jugar(tw::GameRuntime::Options juego, const std::string& codigo, float velocidad,
                                   const ProgresoAutopiloto& progreso, const std::atomic<bool>* cancelar = nullptr);

 private:
  std::string codigo_;
  std::atomic<bool> cancelar_{false};
  std::atomic<bool> acabada_{false};
  std::atomic<float> progreso_{0};
  mutable std::mutex mutex_;
  ResultadoAutopiloto resultado_;
  std::thread hilo_;  // last: it starts once everything above stands
};

}  // namespace tiltway
