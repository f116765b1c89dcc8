#pragma once
// The steering law of the tilt scheme: how far one frame of accelerometer reading turns the
// track, about the world's right axis (+X) and forward axis (+Z), and which direction flags it
// leaves behind for the braking routine.

#include "engine/core/core.h"

namespace tiltway {

// Direction flags of a tilt controller. "Strong" flags follow a tilt past the strong threshold,
// "weak" ones a tilt past the weak threshold.
struct BanderasInclinacion {
  bool xPlus = false, yPlus = false;    // strong
  bool xPlusR = false, yPlusR = false;  // weak
};

struct GiroInclinacion {
  float sobreDerecha = 0;   // degrees about +X (negative: about left)
  float sobreAdelante = 0;  // degrees about +Z (negative: about back)
};

// One frame of steering with acceleration a (units of g: a.x toward the right edge of the
// screen, a.y toward the top), sensitivity s, base rate omega (degrees per second) and frame
// time dt. Weak thresholds are 0.05 * s, strong ones 0.2 * s; a weak tilt turns omega * dt and
// a strong one a further 1.5 * omega * dt. Flags are updated when `banderas` is given.
GiroInclinacion leyInclinacion(tw::Vec2 a, float s, float omega, float dt, BanderasInclinacion* banderas);

}  // namespace tiltway
