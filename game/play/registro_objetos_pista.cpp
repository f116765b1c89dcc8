// The component types that live on the track and around it, for scene files.
#include "game/play/derrota.h"
#include "game/play/enviar_victoria.h"
#include "game/play/recta_cinco.h"
#include "game/play/registro.h"
#include "game/play/rot_moneda.h"

namespace tiltway {

void registrarObjetosPista(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<RotMoneda>();
  r.add<EnviarVictoria>();
  r.add<derrota>();
  r.add<RectaCinco>();
}

}  // namespace tiltway
