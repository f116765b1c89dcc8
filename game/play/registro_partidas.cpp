// The component types of the match flow, for scene files.
#include "game/play/aviso_codigo.h"
#include "game/play/bola_fantasma.h"
#include "game/play/color_de_material.h"
#include "game/play/generador_mapas.h"
#include "game/play/menu_partidas.h"
#include "game/play/miniatura_pista.h"
#include "game/play/registro.h"
#include "game/play/texto_idioma.h"
#include "game/play/ver_vuelta.h"

namespace tiltway {

// A new behaviour of the match flow needs its header above and a line here before scene files can
// use it. Partida is not added because it is abstract; MenuPartidas stands for it.
void registrarPartidas(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<MenuPartidas>();
  r.add<GeneradorMapas>();
  r.add<AvisoCodigo>();
  r.add<TextoIdioma>();
  r.add<ColorDeMaterial>();
  r.add<MiniaturaPista>();
  r.add<VerVuelta>();
  r.add<BolaFantasma>();
}

}  // namespace tiltway
