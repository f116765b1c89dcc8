#pragma once
// Plays a replay back in a game of its own, with no window: the game starts as the player's did
// (the track from the menus, or the map code), with the replay's ball speed, control settings
// and random seed; each step gets the recorded input in place of the device's, and the recorded
// presses at their places. A run that reaches the finish at the recorded time, in the recorded
// state, is the replay's run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/automation/automation.h"
#include "engine/replay/replay.h"
#include "game/common/repeticion.h"  // prepararAlmacenParaVuelta

namespace tiltway {

struct ResultadoReproduccion {
  bool terminada = false;  // the run finished, as recorded
  int pista = 0;
  float tiempo = 0;          // the match clock at the finish
  std::uint64_t estado = 0;  // the hash of the match's state at the finish
  std::size_t pasos = 0;     // steps played
  std::string motivo;        // why not
};

class EscenarioAutopiloto;

// The match's state after each step played, one line a step with every number exact (the
// clock, the ball's place, turn and speeds, the track's turn, as hexadecimal floats): two
// builds that part show the step where they do and by how much.
using TrazaDePasos = std::vector<std::string>;

// In `escenario`, a game not yet started (the window's, to watch it): its store in memory.
ResultadoReproduccion reproducirVuelta(EscenarioAutopiloto& escenario, const tw::Replay& vuelta,
                                       TrazaDePasos* traza = nullptr);
// With no window, in a game of `juego`'s options (the assets); its store stays in memory.
ResultadoReproduccion reproducirVuelta(tw::GameRuntime::Options juego, const tw::Replay& vuelta,
                                       TrazaDePasos* traza = nullptr);

}  // namespace tiltway
