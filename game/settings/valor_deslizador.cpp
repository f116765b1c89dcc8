/*
 * Copies the slider's value into the label on every update, so no change handler is needed.
 */
#include "game/settings/valor_deslizador.h"
#include "engine/core/fields.h"

#include <algorithm>
#include <cstdio>

namespace tiltway {

void ValorDeslizador::describe(tw::Fields& f) {
  f.field("Deslizador", Deslizador);
  f.field("Decimales", Decimales);
}

void ValorDeslizador::update() {
  auto* texto = gameObject().getComponent<tw::Label>();
  if (!Deslizador || !texto) return;
  char buf[32];
  // Decimales is held to 0 to 3: 1.5 with 1 prints 1.5, and a setting of 7 prints 1.500.
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(Decimales, 0, 3), static_cast<double>(Deslizador->value));
  texto->text = buf;
}

}  // namespace tiltway
