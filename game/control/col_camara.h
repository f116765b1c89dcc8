#pragma once
// Camera follow: keeps the play camera at a fixed offset from the ball, looking along -X, so
// that on screen +Z is right and +Y up. The camera never turns during play; the track does.

#include "game/common/common.h"
#include "game/play/controles_partida.h"

namespace tiltway {

class Partida;

class ColCamara : public tw::ComponentOf<ColCamara, ControlDePartida> {
 public:
  static constexpr std::string_view kTypeName = "ColCamara";
  static constexpr Vec3 kDesplazamiento{15, 4, 0};  // camera position relative to the ball
  static constexpr Vec3 kOrientacion{0, -90, 0};    // world Euler angles: looking along -X

  Handle<GameObject> Camara;  // the camera object
  Handle<GameObject> Bola;    // the ball, from the hand-over on
  Handle<Partida> MPartidas;  // the match flow

  void describe(tw::Fields& f) override;
  void update() override;
  void obtenerBola() override;  // faces the camera along -X and takes the match's ball
};

}  // namespace tiltway
