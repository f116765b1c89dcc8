// The component types of screenshots and link buttons, for scene files.
#include "game/lang/registro_capturas.h"

#include "game/lang/abrir_urls.h"
#include "game/lang/screen_shots.h"

namespace tiltway {

void registrarCapturas(tw::Engine& engine) {
  auto& r = engine.components();
  r.add<ScreenShots>();
  r.add<AbrirUrls>();
}

}  // namespace tiltway
