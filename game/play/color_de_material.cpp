/*
 * Copies the material's colour to this object's image on each update, with the opacity taken from
 * alfa, not from the material.
 */
#include "game/play/color_de_material.h"
#include "engine/core/fields.h"

namespace tiltway {

void ColorDeMaterial::describe(tw::Fields& f) {
  f.field("Material", Material);
  f.field("alfa", alfa);
}

void ColorDeMaterial::update() {
  if (!Material) return;
  if (auto* imagen = gameObject().getComponent<tw::Image>()) {
    const Color& c = Material->color;
    imagen->color = {c.r, c.g, c.b, alfa};
  }
}

}  // namespace tiltway
