#include "game/play/texto_idioma.h"

#include "game/play/claves.h"

namespace tiltway {

void TextoIdioma::describe(tw::Fields& f) {
  f.field("L", L);
  f.operation("aplicar", [this] { aplicar(); });
}

void TextoIdioma::aplicar() {
  auto* label = gameObject().getComponent<tw::Label>();
  auto* store = engine().service<tw::SettingsStore>();
  if (!label || !store) return;
  label->text = textoEn(L, claves::leer(*store, claves::Idioma));
}

}  // namespace tiltway
