#include "game/play/texto_idioma.h"

#include "game/common/claves.h"
#include "game/common/textos.h"

namespace tiltway {

void TextoIdioma::describe(tw::Fields& f) {
  f.field("clave", clave);
  f.field("numero", numero);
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
  label->text = clave.empty() ? textoEn(L, idiomaMostrado_) : textoDe(engine(), clave, idiomaMostrado_);
  if (numero > 0) label->text += " " + std::to_string(numero);
}

}  // namespace tiltway
