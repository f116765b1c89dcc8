/*
 * Each update copies the bar's local scale onto this object, or applies scale0 while the pause
 * object is active in the hierarchy.
 */
#include "game/control/seguir_barra.h"
#include "engine/core/fields.h"

namespace tiltway {

void SeguirBarra::describe(tw::Fields& f) {
  f.field("Barra", Barra);
  f.field("Pausa", Pausa);
}

void SeguirBarra::update() {
  if (!Barra) return;
  const bool enPausa = Pausa && Pausa->activeInHierarchy();
  transform().setLocalScale(enPausa ? parametrosTween::scale0 : Barra->transform().localScale());
}

}  // namespace tiltway
