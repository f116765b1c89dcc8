#pragma once
// Watching a kept run: the track menu's "watch best run" button plays the track's best run
// back in the live game, step by step as it was played, over a veil that keeps the player's
// presses off the match. The run plays with the settings it was played with (the control
// scheme, the sliders, the ball speed, the skills and coins of then) in a copy of the saved
// game, so nothing it does is kept: it settles no victory and spends no coins. At the finish a
// card tells its time to the millisecond and its coins, or that it did not play back as kept.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/replay/replay.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class MenuPartidas;

class VerVuelta : public tw::ComponentOf<VerVuelta, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "VerVuelta";

  // Set with the scene.
  Handle<MenuPartidas> menuPartidas;
  Handle<tw::Button> BotonVerVuelta;  // in the track menu: shown for a track with a kept run
  Handle<GameObject> MenuVerVuelta;   // the veil and the bar over the watched match
  Handle<tw::Label> TituloVerVuelta;  // "Best run - Track N"
  Handle<GameObject> FinVerVuelta;    // the card at the finish
  Handle<tw::Label> ResultadoVerVuelta;
  Handle<tw::Button> BotonSalirVuelta, BotonVolverVuelta;
  Handle<tw::Button> BotonCompartirVuelta;  // on the card: the run as text to the share sheet

  // What scripts and tests read.
  bool viendo = false;     // a run is being watched (or its finish card is up)
  bool terminada = false;  // it reached its finish
  bool exacta = false;     // ... at its kept time, coins and state
  float tiempo = 0;        // the watched run's time at the finish
  int monedas = 0;
  std::string textoCompartido;  // what the share button last handed to the share sheet

  void describe(tw::Fields& f) override;
  void awake() override;
  void update() override;

  void VerMejorVuelta();  // the shown track's best run
  // Watches `vuelta` (a campaign track's run, or a code match's); false when it cannot start.
  bool ver(const tw::Replay& vuelta);
  void SalirDeVuelta();
  void CompartirVuelta();

 private:
  void refrescarBoton();
  void terminar();

  std::optional<tw::Replay> vuelta_;
  std::shared_ptr<tw::SettingsStore> copia_;  // the saved game the run plays with
  tw::SettingsStore* propio_ = nullptr;       // the player's, put back after
  std::map<std::string, float> ajustesPropios_;
  int desbloqueadaPropia_ = 1, pistaPropia_ = 1;
  int framesSinFin_ = 0;
  int pistaRevisada_ = -1, recordRevisado_ = -1;
  bool hayVuelta_ = false;
};

// A run given on the command line (a file, or its shared text), watched or raced as soon as the
// game scene is up and the first start is over: the track menu opens, then the run plays or
// its track starts with the run's ghost. `alRechazar` hears why a run cannot be.
class VueltaAlEmpezar : public tw::System {
 public:
  VueltaAlEmpezar(std::string archivoOTexto, bool competir, std::function<void(const std::string&)> alRechazar = {})
      : vuelta_(std::move(archivoOTexto)), competir_(competir), alRechazar_(std::move(alRechazar)) {}
  void onAnimate(tw::Engine& engine) override;

 private:
  std::string empezar(tw::Engine& engine);  // empty, or why not
  std::string vuelta_;
  bool competir_;
  std::function<void(const std::string&)> alRechazar_;
  bool visto_ = false, hecho_ = false;
};

}  // namespace tiltway
