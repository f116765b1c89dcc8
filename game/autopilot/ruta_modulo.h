#pragma once
// The racing line of one track piece: the points a ball should pass through, in order, and how
// fast it may go there. Pure data on the piece's template, in the frame the piece is built in
// (the parent of its attach point), so the line turns and tilts with the track. The autopilot
// reads it; the attach point itself ends the line of every piece that has a successor.

#include <vector>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tiltway {

class RutaModulo : public tw::ComponentOf<RutaModulo, tw::Component> {
 public:
  static constexpr std::string_view kTypeName = "RutaModulo";

  std::vector<float> Puntos;       // x, y, z of each point
  std::vector<float> Velocidades;  // speed limit from each point to the next, m/s; 0: none
  int Espera = -1;                 // the point where a ball waits while the vanishing section ahead is gone

  void describe(tw::Fields& f) override {
    f.field("Puntos", Puntos);
    f.field("Velocidades", Velocidades);
    f.field("Espera", Espera);
  }
};

}  // namespace tiltway
