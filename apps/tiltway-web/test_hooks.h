#pragma once
// What the page's tests can ask the running game from JavaScript (Module.ccall): a settings
// value as the game reads it, writing a setting (the control scheme, a player name) or a
// returning player's save, where a widget sits on screen (so a test can touch it as a player
// would), every control on screen, what a script's `print` would print, and the autopilot's accelerometer
// reading for the match being played, which the tests feed back through the browser's
// device-motion sensor. Nothing here moves the game by itself.

#include "engine/automation/automation.h"

namespace tiltway::web {

void installTestHooks(tw::GameRuntime& runtime);

}  // namespace tiltway::web
