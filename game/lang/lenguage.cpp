/*
 * Applies the stored language to the shop's category list and the interface texts, at start and
 * again whenever the CargarIdioma operation runs.
 */
#include "game/lang/lenguage.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/textos.h"
#include "game/lang/politica_emergente.h"

namespace tiltway {

void Lenguage::describe(tw::Fields& f) {
  f.field("idioma", idioma);
  f.field("Textos", Textos);
  f.field("ventanaTienda", ventanaTienda);
  f.operation("CargarIdioma", [this] { CargarIdioma(); });
}

void Lenguage::CargarIdioma() {
  // Read afresh from the store on each call, so a new language must be written there first.
  idioma = claves::leer(almacen(engine()), claves::Idioma);
  // Any other index leaves the shop's categories as they are.
  if (idioma == Espanol || idioma == Ingles)
    if (auto* lista = ventanaTienda ? ventanaTienda->getComponent<tw::Dropdown>() : nullptr)
      lista->options = categoriasTienda(engine(), idioma);
  // Runs for any index, even one that left the shop list alone.
  refrescarTextos(engine());
}

void registrarLang(tw::Engine& engine) {
  engine.components().add<Lenguage>();
  engine.components().add<politicaEmergente>();
}

}  // namespace tiltway
