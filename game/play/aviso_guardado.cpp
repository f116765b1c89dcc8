#include "game/play/aviso_guardado.h"

#include "engine/core/fields.h"
#include "game/common/claves.h"
#include "game/common/textos.h"

namespace tiltway {

void AvisoGuardado::describe(tw::Fields& f) {
  f.field("Texto", Texto);
  f.field("LNoSeGuarda", LNoSeGuarda);
  f.field("segundosVisible", segundosVisible);
  f.field("mostrado", mostrado);
}

// The store is asked every frame: a save can fail in any part of the game.
void AvisoGuardado::update() {
  if (mostrado || !almacen(engine()).savesFailing()) return;
  mostrado = true;
  const std::string texto = textoDe(engine(), LNoSeGuarda, claves::leer(almacen(engine()), claves::Idioma));
  if (Texto) Texto->text = texto;
  engine().log().line("aviso: " + texto);
  tiltway::mostrar(gameObject());
  startRoutine(rutinaOcultar());
}

tw::Routine AvisoGuardado::rutinaOcultar() {
  co_await tw::WaitRealSeconds{segundosVisible};
  tiltway::ocultar(gameObject());
}

}  // namespace tiltway
