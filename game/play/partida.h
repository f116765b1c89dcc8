#pragma once
// The match as the features around it see it: what is being played, what they may ask of it,
// and the moments of a match they follow (started, the ball made, won, lost, left). The match
// flow (MenuPartidas, on "ContainerMenuPartidas") is the one behaviour behind it; the
// checkpoints, the controllers and the camera, the track's pieces, the rankings, the daily
// track, the editor and the autopilot hold a Handle<Partida> and know nothing else of it.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "game/common/codigo_mapa.h"
#include "game/common/common.h"
#include "game/common/sin_copia.h"
#include "game/play/colaboradores_partida.h"
#include "game/play/controles_partida.h"

namespace tiltway {

class AvisoCodigo;

// The listeners of one moment of the match. A listener is dropped with the behaviour that
// subscribed it, so a destroyed track piece or panel is never called.
class MomentoDePartida {
 public:
  void escuchar(const tw::Behaviour& quien, std::function<void()> fn) {
    oyentes_.emplace_back(Handle<tw::Behaviour>(const_cast<tw::Behaviour*>(&quien)), std::move(fn));
  }
  void avisar() {
    std::erase_if(oyentes_, [](const auto& o) { return !o.first; });
    const auto ahora = oyentes_;  // a listener may subscribe another
    for (const auto& [quien, fn] : ahora)
      if (quien) fn();
  }

 private:
  std::vector<std::pair<Handle<tw::Behaviour>, std::function<void()>>> oyentes_;
};

class Partida : public tw::Behaviour {
 public:
  static constexpr int kPistasCampania = 100;

  // --- What is being played ----------------------------------------------------------------
  virtual bool enCurso() const = 0;                    // a match is on, also while paused
  virtual bool deCodigo() const = 0;                   // a code match (daily or a player's), not the campaign
  virtual int pistaMostrada() const = 0;               // the campaign track shown in the menu, or played
  virtual float tiempo() const = 0;                    // seconds of real play in this match
  virtual int monedas() const = 0;                     // coins picked up in this match
  virtual float velocidadBola() const = 0;             // the match's game-time scale
  virtual const std::string& codigo() const = 0;       // the map code of the match
  virtual tw::GameObject* bola() const = 0;            // the match's ball, once made
  virtual tw::GameObject* pistaEnJuego() const = 0;    // the start module, which holds the track
  virtual tw::GameObject* panelDerrota() const = 0;    // the defeat panel (on while it is up)
  virtual tw::GameObject* barraDePartida() const = 0;  // the in-match bar (pause, timer)
  virtual bool victoriaAbierta() const = 0;
  virtual bool vueltaGuardadaALaVista()
      const = 0;  // the match is a kept run played back               // the victory panel is up, not yet left
  virtual ControlDePartida* camara() const = 0;           // the camera and touch controller
  virtual AjustesDePartida* ajustes() const = 0;          // the settings menu
  virtual SegundaVidaDePartida* segundaVida() const = 0;  // the defeat panel's second-life video

  // --- What the features ask of it --------------------------------------------------------
  // The campaign's codes, the module templates (the prize piece of this run in place: settled
  // on the first ask) and the colour table, for a track built outside a match.
  virtual const std::vector<std::string>& codigosCampania() const = 0;
  virtual const std::vector<Handle<GameObject>>& modulosDePista() = 0;
  virtual const std::vector<Color>& colores() const = 0;
  virtual const GameObject* plantillaBola() const = 0;  // the ball's template
  struct Materiales {
    const tw::Material* pista = nullptr;  // the track's two surfaces, in the track colour
    const tw::Material* pista2 = nullptr;
    const tw::Material* borde = nullptr;  // the border, in the border colour
  };
  virtual Materiales materiales() const = 0;
  virtual LecturaCodigo leerCodigo(std::string_view codigo) = 0;
  virtual AvisoCodigo* aviso() const = 0;  // tells the player why a code cannot be played
  // A match of a map code: the daily track (tipo 1) or a player's (0), worth `premio` coins.
  virtual void jugarCodigo(const std::string& codigo, int premio, int tipo) = 0;
  virtual void recogerMoneda() = 0;                 // the ball took a coin of the track
  virtual void llegarALaMeta(float espera) = 0;     // the ball crossed the finish: won `espera` s later
  virtual void bolaCaida() = 0;                     // the ball fell: the defeat panel is shown
  virtual void volverAlTiempo(float segundos) = 0;  // a checkpoint or a rewind sets the clock back
  virtual void reiniciar() = 0;                     // the same track again
  virtual void tiendaEnPartida(bool abierta) = 0;   // the shop opened over the match, or closed
  virtual void volverAlMenuDePistas() = 0;          // the victory panel's way back
  virtual void volverAlMenuPrincipal() = 0;

  // --- The moments ------------------------------------------------------------------------
  SinCopia<MomentoDePartida> alEmpezar;    // a track is built and the match is on
  SinCopia<MomentoDePartida> alTenerBola;  // the match's ball is in the scene
  SinCopia<MomentoDePartida> alGanar;      // the ball reached the finish: the victory panel is up
  SinCopia<MomentoDePartida> alPerder;     // the ball fell: the defeat panel is up
  SinCopia<MomentoDePartida> alSalir;      // the player left the match for the menus
};

}  // namespace tiltway
