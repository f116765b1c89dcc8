#include "game/control/editor_help.h"

#include <string>

#include "engine/input/input.h"
#include "engine/platform/platform.h"

namespace tiltway {

// Every frame the key is held, not only the first: one picture per frame, each under its own name.
void EditorHelp::update() {
  auto* input = engine().service<tw::Input>();
  if (!input || !input->state().key("c")) return;
  auto* platform = engine().service<tw::Platform>();
  if (!platform) return;
  platform->captureScreenshot(std::to_string(engine().random().range(0.f, 1000.f)) + ".png");
  engine().log().line("captura hecha");
}

}  // namespace tiltway
