/*
 * Writes a text in the stored language into a label or, failing that, a text field's placeholder.
 * update() compares the stored language with idiomaMostrado_ on each frame and calls aplicar()
 * when they differ.
 */
#include "game/play/texto_idioma.h"

#include "engine/core/fields.h"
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
  auto* campo = gameObject().getComponent<tw::TextInput>();
  auto* store = engine().service<tw::SettingsStore>();
  if ((!label && !campo) || !store) return;
  // Noted only once there is a target and a store; after an early return the old value stays and
  // update() tries again.
  idiomaMostrado_ = claves::leer(*store, claves::Idioma);
  std::string texto = clave.empty() ? textoEn(L, idiomaMostrado_) : textoDe(engine(), clave, idiomaMostrado_);
  if (numero > 0) texto += " " + std::to_string(numero);
  (label ? label->text : campo->placeholder) = std::move(texto);
}

}  // namespace tiltway
