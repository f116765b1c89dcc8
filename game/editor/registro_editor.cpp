/*
 * Registers the editor's two component types; CodigoAlEmpezar is a system and has to be added to
 * the engine separately.
 */
#include "game/editor/registro_editor.h"
#include "game/editor/compartir_texto.h"
#include "game/editor/creador_mapas.h"

namespace tiltway {
void registrarEditor(tw::Engine& engine) {
  engine.components().add<CreadorMapas>();
  engine.components().add<CompartirTexto>();
}
}  // namespace tiltway
