// The component types of steering and the camera, for scene files.
#include "game/control/registro_control.h"

#include "game/control/acelerometro.h"
#include "game/control/acelerometro2.h"
#include "game/control/camara_movimiento.h"
#include "game/control/col_camara.h"
#include "game/control/editor_help.h"
#include "game/control/giroscopio.h"
#include "game/control/giroscopio2.h"
#include "game/control/mando_juego.h"
#include "game/control/seguir_barra.h"

namespace tiltway {

// The list is written out by hand: a new steering or camera component needs its own add line here.
// Types are passed as template arguments, so each one's header must be included above.
void registrarControl(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<Acelerometro2>();
  r.add<Acelerometro>();
  r.add<CamaraMovimiento>();
  r.add<ColCamara>();
  r.add<EditorHelp>();
  r.add<Giroscopio>();
  r.add<Giroscopio2>();
  r.add<MandoJuego>();
  r.add<SeguirBarra>();
}

}  // namespace tiltway
