/*
 * Hooks a click handler onto the object's own button in awake and unhooks it in onDestroy, since
 * the handler captures this component and must not outlive it.
 */
#include "game/control/sonido_boton.h"

#include "game/common/sonido.h"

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

void sonidoBoton::reproducirClick() {
  ++vecesSonado;
  sonar(engine(), sonido);
}

}  // namespace tiltway
