// The component types of ball control, camera and settings, for scene files.
#include "game/control/registro_control.h"
#include "game/control/acelerometro.h"
#include "game/control/acelerometro2.h"
#include "game/control/camara_movimiento.h"
#include "game/control/col_camara.h"
#include "game/control/configuracion.h"
#include "game/control/control_sonido.h"
#include "game/control/editor_help.h"
#include "game/control/giroscopio.h"
#include "game/control/giroscopio2.h"
#include "game/control/mando_juego.h"
#include "game/control/modo_demo.h"
#include "game/control/ruta_modulo.h"
#include "game/control/seguir_barra.h"
#include "game/control/sonido_boton.h"
#include "game/control/sonido_botones.h"
#include "game/control/tutorial_contr.h"
#include "game/control/valor_deslizador.h"

namespace tiltway {

void registrarControl(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<Acelerometro2>();
  r.add<Acelerometro>();
  r.add<CamaraMovimiento>();
  r.add<ColCamara>();
  r.add<Configuracion>();
  r.add<sonidoBoton>();
  r.add<SonidoBotones>();
  r.add<ControlSonido>();
  r.add<EditorHelp>();
  r.add<Giroscopio>();
  r.add<Giroscopio2>();
  r.add<MandoJuego>();
  r.add<SeguirBarra>();
  r.add<RutaModulo>();
  r.add<ModoDemo>();
  r.add<ValorDeslizador>();
  r.add<TutorialContr>();
  r.add<AnimacionMovil>();
}

}  // namespace tiltway
