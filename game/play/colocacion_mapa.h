#pragma once
// Keeps two map objects placed against the ball's horizontal position: PMapa under the ball,
// Mapa mirrored through the centre. It waits one second after its object becomes active, with
// MapaRoot slightly tipped, then straightens MapaRoot and follows the ball every frame.

#include "game/common/common.h"

namespace tiltway {

class ColocacionMapa : public tw::ComponentOf<ColocacionMapa, tw::Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "ColocacionMapa";
  static constexpr float kEsperaColocacion = 1;  // game seconds
  static constexpr Vec3 kRootInicial{-0.5f, 0, 0};

  Handle<GameObject> Mapa, PMapa, Bola, MapaRoot;
  bool colocacion = false;

  void describe(tw::Fields& f) override;
  void awake() override;
  void update() override;

  void ActivarColocacion();
};

}  // namespace tiltway
