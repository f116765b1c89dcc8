#include "game/control/editor_help.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/services.h"
#include "game/common/carpeta_capturas.h"

namespace tiltway {

// Every frame the key is held, not only the first: one picture per frame, each under its own name.
void EditorHelp::update() {
  auto* input = engine().service<tw::Input>();
  if (!input || input->state().textFocus || !input->state().key("c")) return;  // a C typed into a name is a letter
  auto* platform = engine().service<tw::Platform>();
  if (!platform) return;
  const auto carpeta = carpetaCapturas(engine());
  std::error_code error;
  std::filesystem::create_directories(carpeta, error);
  platform->captureScreenshot(carpeta / (std::to_string(engine().random().range(0.f, 1000.f)) + ".png"));
  engine().log().line("captura hecha");
}

}  // namespace tiltway
