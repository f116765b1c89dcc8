#include "game/play/texto_idioma.h"

#include "game/common/claves.h"

namespace tiltway {

void TextoIdioma::describe(tw::Fields& f) {
  f.field("L", L);
  f.operation("aplicar", [this] { aplicar(); });
}

void TextoIdioma::update() {
  auto* store = engine().service<tw::SettingsStore>();
  if (store && claves::leer(*store, claves::Idioma) != idiomaMostrado_) aplicar();
}

void TextoIdioma::aplicar() {
  auto* label = gameObject().getComponent<tw::Label>();
  auto* store = engine().service<tw::SettingsStore>();
  if (!label || !store) return;
  idiomaMostrado_ = claves::leer(*store, claves::Idioma);
  label->text = textoEn(L, idiomaMostrado_);
}

}  // namespace tiltway
