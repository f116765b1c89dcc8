#pragma once
// What the two tilt controllers of the start module share: the links they take when the track
// is first enabled, their fields, turning the tilting root about the ball, waking the ball's
// physics and watching for a fall.

#include <string_view>

#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/common/common.h"
#include "game/control/ley_inclinacion.h"
#include "game/play/controles_partida.h"

namespace tiltway {

class Configuracion;
class Partida;

// How a controller decides that the ball has fallen and what it does then.
struct ReglaCaida {
  float umbral;               // vertical speed (negative) below which the ball is falling
  bool escalaConTiempo;       // the threshold is multiplied by the game-time scale
  bool ocultarMenuEnPartida;  // the in-match menu hides with the defeat panel's arrival
  bool esperarCierre;         // waits for the defeat panel to close before the grace time
  float gracia;               // game seconds before watching again
};

class ControlInclinacion : public ControlDePartida {
 public:
  Handle<GameObject> rootXZ;         // the tilting root: steering turns it
  Handle<GameObject> RootY;          // the object the rewind history records and restores
  Handle<GameObject> RotacionZReal;  // the scene object "RotReal"
  float VelocidadAngular = 0;        // base turn rate, degrees per game second
  Handle<GameObject> Bola;
  Handle<tw::Rigidbody> bola;
  Handle<Partida> MPartidas;  // found by name ("ContainerMenuPartidas")
  Handle<Configuracion> Mconfiguracion;
  Handle<tw::Slider> sensivilidad;  // the sensitivity slider, read live
  Handle<tw::Slider> velocidad;     // the rotation-speed slider, read live
  Vec3 velocidadBola{0};            // the ball's velocity as of the last frame
  Handle<GameObject> MenuDerrota;
  BanderasInclinacion banderas;
  int xPulso = 0, yPulso = 0;
  bool xmas = false, ymas = false;

 protected:
  void describirComun(tw::Fields& f);
  // The match flow this controller found when it was first enabled (nullptr if none).
  Partida* partidas() const { return MPartidas.get(); }
  // Live values of the settings sliders; the stored defaults while a slider is missing.
  float sensibilidad() const;
  float velocidadRotacion() const;
  // One frame of the steering law, applied to rootXZ about the ball.
  void inclinar(float omega, bool conBanderas);
  void girarSobreBola(GameObject& obj, Vec3 eje, float grados) const;
  bool hayBola() const { return Bola && bola; }
  // Takes the ball from the match flow; false when there is none.
  bool tomarBola();

  tw::Routine Gravedad();
  tw::Routine vigilarCaida(ReglaCaida regla);

  bool enlazado_ = false;  // the first-enabling look-ups are done
};

}  // namespace tiltway
