/*
 * Ties the button on its own object to opening a web address; a click and the scene operation both
 * end in AbrirUrlDada.
 */
#include "game/lang/abrir_urls.h"

#include "engine/core/fields.h"
#include "engine/platform/services.h"

namespace tiltway {

void AbrirUrls::describe(tw::Fields& f) {
  f.field("Url", Url);
  f.field("ajusteUrl", ajusteUrl);
  f.operation("AbrirUrlDada", [this] { AbrirUrlDada(); });
}

// The button on the same object opens the address.
void AbrirUrls::awake() {
  // A named setting replaces Url even with an empty value, and then AbrirUrlDada opens nothing.
  if (!ajusteUrl.empty()) Url = engine().config().get(ajusteUrl);
  boton_ = gameObject().getComponent<tw::Button>();
  if (boton_) manejador_ = boton_->onClick.add([this] { AbrirUrlDada(); });
}

void AbrirUrls::onDestroy() {
  // The handler captures this, so it must not outlive the component.
  if (boton_) boton_->onClick.remove(manejador_);
}

void AbrirUrls::AbrirUrlDada() {
  auto* plataforma = engine().service<tw::Platform>();
  if (plataforma && !Url.empty()) plataforma->openUrl(Url);
}

}  // namespace tiltway
