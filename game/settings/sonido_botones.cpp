/*
 * Walks the scene's object trees and its templates once at start, depth first, adding a click
 * sound where a button or toggle lacks one.
 */
#include "game/settings/sonido_botones.h"

#include "engine/core/fields.h"
#include "engine/ui/ui.h"
#include "game/settings/sonido_boton.h"

namespace tiltway {

void SonidoBotones::describe(tw::Fields& f) { f.field("sonido", sonido); }

void SonidoBotones::start() {
  for (auto& raiz : engine().scene().roots()) ponerEn(*raiz);
  for (auto& plantilla : engine().scene().templates()) ponerEn(*plantilla);
}

void SonidoBotones::ponerEn(tw::GameObject& raiz) {
  const bool pulsable = raiz.getComponent<tw::Button>() || raiz.getComponent<tw::Toggle>();
  // An existing sonidoBoton keeps its own sound; a second one would click twice.
  if (pulsable && !raiz.getComponent<sonidoBoton>()) raiz.addComponent<sonidoBoton>().sonido = sonido;
  for (std::size_t i = 0; i < raiz.childCount(); ++i) ponerEn(raiz.child(i));
}

}  // namespace tiltway
