#include "game/play/root_nube.h"
#include "engine/core/fields.h"

namespace tiltway {

void rootNube::describe(tw::Fields& f) {
  f.field("velocidad", velocidad);
  f.field("transNube", transNube);
  f.field("root", root);
}

tw::Transform& rootNube::giro() const { return transNube ? transNube->transform() : transform(); }

void rootNube::start() { root = giro().localEulerAngles(); }

void rootNube::update() {
  root.y -= velocidad * engine().time().deltaTime;
  // Whole turns change nothing; dropping them keeps the angle precise however long the game runs.
  if (root.y <= -360) root.y += 360;
  giro().setLocalEulerAngles(root);
}

}  // namespace tiltway
