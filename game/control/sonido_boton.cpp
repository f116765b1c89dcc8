#include "game/control/sonido_boton.h"

namespace tiltway {

void sonidoBoton::describe(tw::Fields& f) {
  f.field("sonido", sonido);
  f.field("vecesSonado", vecesSonado);
  f.operation("reproducirClick", [this] { reproducirClick(); });
}

void sonidoBoton::awake() {
  boton_ = gameObject().getComponent<tw::Button>();
  if (boton_) manejador_ = boton_->onClick.add([this] { reproducirClick(); });
}

void sonidoBoton::onDestroy() {
  if (boton_) boton_->onClick.remove(manejador_);
}

// The game has no audio output yet: a click is counted, so the sound can be checked.
void sonidoBoton::reproducirClick() { ++vecesSonado; }

}  // namespace tiltway
