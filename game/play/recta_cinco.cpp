/*
 * Runs one endless routine, started in awake(), that switches a track section's mesh and collider
 * off and on. The collider stays on through the blinks, which touch the mesh alone.
 */
#include "game/play/recta_cinco.h"
#include "engine/core/fields.h"

namespace tiltway {

void RectaCinco::describe(tw::Fields& f) {
  f.field("collider", collider);
  f.field("Render", Render);
}

void RectaCinco::awake() {
  // A section that names neither uses its own object's.
  if (!collider) collider = gameObject().getComponent<tw::Collider>();
  if (!Render) Render = gameObject().getComponent<tw::MeshRenderer>();
  startRoutine(ciclo());
}

void RectaCinco::dibujar(bool on) {
  if (Render) Render->enabled = on;
}

void RectaCinco::solida(bool on) {
  if (collider) collider->enabled = on;
}

tw::Routine RectaCinco::ciclo() {
  for (;;) {
    // A round lasts 20 + 3 * 0.6 + 10 + 5 = 36.8 s. After a return the section is solid for 5 + 20
    // s before it blinks again.
    co_await tw::WaitSeconds{kSolida};
    for (int i = 0; i < kParpadeos; ++i) {
      dibujar(false);
      co_await tw::WaitSeconds{kParpadeo};
      dibujar(true);
      co_await tw::WaitSeconds{kParpadeo};
    }
    dibujar(false);
    solida(false);
    co_await tw::WaitSeconds{kAusente};
    solida(true);
    dibujar(true);
    co_await tw::WaitSeconds{kDeVuelta};
  }
}

}  // namespace tiltway
