#pragma once
// A whole match played by the autopilot in a game of its own: the campaign check plays every
// campaign track with it, and the level editor asks it whether a new track can be finished.
// The game is started as a player starts it (the main menu's and the track menu's buttons for
// a campaign track, the match flow's PorCreador for a map code, as the editor hands one over),
// the autopilot plays through the device input only, and a fall restarts the track from the
// defeat panel, more carefully each time, up to a limit.

#include <atomic>
#include <functional>
#include <string>

#include "engine/automation/automation.h"
#include "game/autopilot/autopiloto.h"

namespace tiltway {

class Partida;

// Where a match is played: a fresh game, and how one frame of it runs.
class EscenarioAutopiloto {
 public:
  virtual ~EscenarioAutopiloto() = default;
  virtual tw::GameRuntime& runtime() = 0;
  virtual bool empezar(std::string& error) = 0;  // loads the game scene
  virtual bool fotograma() = 0;                  // false once the window was closed
  virtual tw::ScriptedInput& manos() = 0;        // the input the autopilot writes
};

// The same with no window: a fixed real delta per frame, the game's own scripted input.
class EscenarioSinVentana : public EscenarioAutopiloto {
 public:
  EscenarioSinVentana(tw::GameRuntime::Options juego, float segundosPorFotograma);
  tw::GameRuntime& runtime() override { return runtime_; }
  bool empezar(std::string& error) override { return destino_.startScene(error); }
  bool fotograma() override {
    destino_.runFrame();
    return true;
  }
  tw::ScriptedInput& manos() override { return runtime_.scriptedInput(); }

 private:
  tw::GameRuntime runtime_;
  tw::HeadlessTarget destino_;
};

// What to play and how.
struct PartidaAutopiloto {
  int pista = 1;           // a campaign track, unless `codigo` is given
  std::string codigo;      // a map code, played as a player's code match
  float velocidad = 1.5f;  // the ball speed of the settings
  EsquemaControl esquema = EsquemaControl::Inclinacion;
  int caidasMax = 3;                            // restarts allowed before the track counts as not finished
  float segundosMax = 300;                      // match clock at which the track counts as not finished
  bool traza = false;                           // the ball and the autopilot's readings on standard error
  const std::atomic<bool>* cancelar = nullptr;  // set: stop at the next frame
};

enum class FinAutopiloto { Terminada, Caidas, Atascada, Fallo, Cancelada };

struct ResultadoAutopiloto {
  FinAutopiloto fin = FinAutopiloto::Fallo;
  bool terminada() const { return fin == FinAutopiloto::Terminada; }
  float tiempo = 0;  // the match clock at the finish, seconds of real play
  int monedas = 0;
  int caidas = 0;
  long fotogramas = 0;
  int pieza = 0;       // the piece of the last fall, or where it got stuck (0 the start)
  std::string modulo;  // that piece's module number
  std::string motivo;  // for a track not finished, in words
};

// How far along the track the ball got: 0 at the start, 1 at the finish.
using ProgresoAutopiloto = std::function<void(float)>;

// Starts a match as a player does, in a game whose scene is up: a campaign track through the
// main menu's and the track menu's buttons (the menu must open on `pista`), or a map code through
// the match flow's PorCreador (`tipo` 1 the daily track, 0 a player's code). Empty when the match
// runs, otherwise why not.
std::string empezarComoJugador(EscenarioAutopiloto& escenario, Partida& mp, int pista, const std::string& codigo,
                               int tipo = 0);

// The settings a match plays with, as the autopilot must know them.
MandosAutopiloto mandosDePartida(Partida& mp, EsquemaControl esquema, const tw::InputState& input);

ResultadoAutopiloto jugarConAutopiloto(EscenarioAutopiloto& escenario, const PartidaAutopiloto& partida,
                                       const ProgresoAutopiloto& progreso = {});

}  // namespace tiltway
