/*
 * Hands a text to the platform's share service, from a button press or the named operation, both
 * through the same consent question.
 */
#include "game/editor/compartir_texto.h"

#include "engine/core/fields.h"
#include "engine/platform/services.h"

namespace tiltway {

void CompartirTexto::describe(tw::Fields& f) {
  f.field("texto", texto);
  f.field("BotonCompartir", BotonCompartir);
  f.operation("Compartir", [this] { Compartir(); });
}

void CompartirTexto::awake() {
  if (!BotonCompartir) BotonCompartir = gameObject().getComponent<tw::Button>();
  if (!BotonCompartir) return;
  // The button may belong to another object, so the handler checks that this component still
  // exists.
  Handle<CompartirTexto> yo(this);
  BotonCompartir->onClick.add([yo] {
    if (yo) yo->Compartir();
  });
}

void CompartirTexto::Compartir() {
  // With no consentir set, sharing goes ahead.
  if (consentir && !consentir()) return;
  if (auto* plataforma = engine().service<tw::Platform>()) plataforma->shareText(texto);
  engine().log().line("compartido: " + texto);
}

}  // namespace tiltway
