#include "game/settings/sonido_boton.h"

#include "engine/core/fields.h"
#include "game/common/sonido.h"

namespace tiltway {

void sonidoBoton::describe(tw::Fields& f) {
  f.field("sonido", sonido);
  f.field("vecesSonado", vecesSonado);
  f.operation("reproducirClick", [this] { reproducirClick(); });
}

// On the press, not among the click handlers: a behaviour that rewires its button (the
// tutorial's Next at every step) keeps the click.
void sonidoBoton::awake() {
  boton_ = gameObject().getComponent<tw::Button>();
  interruptor_ = gameObject().getComponent<tw::Toggle>();
  if (boton_) manejador_ = boton_->onPress.add([this] { reproducirClick(); });
  if (interruptor_) manejadorInterruptor_ = interruptor_->onPress.add([this] { reproducirClick(); });
}

void sonidoBoton::onDestroy() {
  if (boton_) boton_->onPress.remove(manejador_);
  if (interruptor_) interruptor_->onPress.remove(manejadorInterruptor_);
}

void sonidoBoton::reproducirClick() {
  ++vecesSonado;
  sonar(engine(), sonido);
}

}  // namespace tiltway
