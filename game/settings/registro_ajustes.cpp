// The component types of the settings menu, the sound, the tutorial and its phone, for scene files.
#include "game/settings/registro_ajustes.h"

#include "game/settings/animacion_movil.h"
#include "game/settings/configuracion.h"
#include "game/settings/control_sonido.h"
#include "game/settings/sonido_boton.h"
#include "game/settings/sonido_botones.h"
#include "game/settings/tutorial_contr.h"
#include "game/settings/valor_deslizador.h"

namespace tiltway {

void registrarAjustes(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<Configuracion>();
  r.add<sonidoBoton>();
  r.add<SonidoBotones>();
  r.add<ControlSonido>();
  r.add<ValorDeslizador>();
  r.add<TutorialContr>();
  r.add<AnimacionMovil>();
}

}  // namespace tiltway
