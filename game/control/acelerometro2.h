#pragma once
// The tilt controller of a match. It sits on the start module of the track (created and
// destroyed with it): while the tilt scheme is chosen it turns the tilting root about the ball
// from the accelerometer; under both schemes it keeps the rewind history, watches for a fall,
// brakes the ball when the tilt reverses and wakes the ball's physics once a second.
//
// The match flow enables it 0.3 s after a start, hands it the ball (obtenerBola) at 0.4 s and
// disables it while paused. A rewarded video calls respawn().

#include "game/control/control_inclinacion.h"
#include "game/control/historial_rebobinado.h"

namespace tiltway {

class Acelerometro2 : public tw::ComponentOf<Acelerometro2, ControlInclinacion> {
 public:
  static constexpr std::string_view kTypeName = "Acelerometro2";

  bool SistemaGyro = false;       // the tilt scheme is chosen ("Gyro" = 1)
  HistorialRebobinado historial;  // MapaPos, MapaRot, BolaPos and tiempos, oldest first

  void describe(tw::Fields& f) override;
  void onEnable() override;
  void start() override;
  void update() override;

  void obtenerBola() override;  // hand-over of the match's ball
  void respawn();               // back to the oldest entry of the history
  void restaurarMovimiento();   // ends the respawn's stop (called by name 0.5 s later)

 private:
  FotoPartida fotoActual() const;
  void enlazar();
  tw::Routine frenado();
  tw::Routine rampaFrenado();
};

}  // namespace tiltway
