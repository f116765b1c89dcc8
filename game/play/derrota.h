#pragma once
// The defeat panel: the tilt controller switches it on when the ball falls off. While it is on,
// game time stands still (ball, match timer, every game-time wait); switching it off, by
// whoever, gives back the game-time scale it found. The player continues where the ball was or
// restarts the track; a real-time countdown restarts on its own after three seconds.

#include "engine/ui/ui.h"
#include "game/common/common.h"

namespace tiltway {

class Partida;

class derrota : public tw::ComponentOf<derrota, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "derrota";
  static constexpr int kSegundosCuenta = 3;  // real seconds shown before the restart

  Handle<Partida> MPartidas;  // set with the scene
  Handle<tw::Label> tiempo;   // the countdown
  Handle<tw::Button> Continuar;
  Handle<tw::Button> Reiniciar;
  float Vjuego = 1;                // the game-time scale found when the panel came on
  bool IniciarCuentaAtras = true;  // showing the panel starts the countdown

  void describe(tw::Fields& f) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  void cancelar();     // go on playing
  void reiniciar();    // the same track anew
  void cuentaAtras();  // "3s", "2s", "1s", "0s" in real time, then the restart
  // Holds the panel open with no restart coming, e.g. while a video for a second life plays.
  void pararCuentaAtras();

 private:
  void cerrarPanel();  // panel off, in-match menu back
  void mostrarSegundos(int segundos);
  tw::Routine rutinaCuentaAtras();

  bool congelado_ = false;  // this panel froze game time and owes the scale back
};

}  // namespace tiltway
