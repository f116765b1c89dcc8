#pragma once
// An older tilt controller kept beside Acelerometro2: always steers from the accelerometer,
// turns the track about the vertical with a one-finger drag, follows the gyroscope with the
// "RotReal" object and shows positions on six debug labels. Nothing in the game enables it or
// hands it a ball, and no scene of ours carries it today: it stays because the game's design
// names it as the second controller a scene may carry (tested in acelerometro2_test.cpp).

#include "game/control/control_inclinacion.h"

namespace tiltway {

class Acelerometro : public tw::ComponentOf<Acelerometro, ControlInclinacion> {
 public:
  static constexpr std::string_view kTypeName = "Acelerometro";

  Handle<tw::Label> xM, yM, zM, xB, yB, zB;  // own position and the ball's, as text
  Vec3 touchDeltaPosition{0};
  float RotacionZMa = 0;   // Z Euler angle of "RotReal" after the gyroscope turn
  float ZRootInicial = 0;  // RotacionZMa at hand-over
  float velBola = 1.5f;    // the settings menu's ball speed

  void describe(tw::Fields& f) override;
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void obtenerBola() override;

 private:
  void enlazar();
  void seguirGiroscopio();
  void mostrarPosiciones();
  void arrastrar();
  Quat rot{1, 0, 0, 0};  // gyroscope correction
};

}  // namespace tiltway
