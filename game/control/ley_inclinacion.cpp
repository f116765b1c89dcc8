#include "game/control/ley_inclinacion.h"

namespace tiltway {

namespace {
constexpr float kUmbralDebil = 0.05f;
constexpr float kUmbralFuerte = 0.2f;
constexpr float kExtraFuerte = 1.5f;
}  // namespace

// Four blocks in a fixed order, each testing its own side independently: with a positive
// sensitivity the two sides of an axis overlap and cancel near zero, with a negative one they
// form a dead band. The flags are not symmetric on purpose: the braking routine relies on
// exactly this pattern (x clears its strong flag at the weak threshold, y only at the strong).
GiroInclinacion leyInclinacion(tw::Vec2 a, float s, float omega, float dt, BanderasInclinacion* banderas) {
  GiroInclinacion g;
  BanderasInclinacion ignoradas;
  BanderasInclinacion& b = banderas ? *banderas : ignoradas;
  const float paso = omega * dt;

  if (a.x > -kUmbralDebil * s) {
    g.sobreDerecha += paso;
    b.xPlusR = true;
    if (a.x > -kUmbralFuerte * s) {
      g.sobreDerecha += kExtraFuerte * paso;
      b.xPlus = true;
    }
  }
  if (a.x < kUmbralDebil * s) {
    g.sobreDerecha -= paso;
    b.xPlus = false;
    if (a.x < kUmbralFuerte * s) {
      g.sobreDerecha -= kExtraFuerte * paso;
      b.xPlus = false;
    }
  }
  if (a.y > -kUmbralDebil * s) {
    g.sobreAdelante += paso;
    b.yPlusR = true;
    if (a.y > -kUmbralFuerte * s) {
      g.sobreAdelante += kExtraFuerte * paso;
      b.yPlus = true;
    }
  }
  if (a.y < kUmbralDebil * s) {
    g.sobreAdelante -= paso;
    b.yPlusR = false;
    if (a.y < kUmbralFuerte * s) {
      g.sobreAdelante -= kExtraFuerte * paso;
      b.yPlus = false;
    }
  }
  return g;
}

}  // namespace tiltway
