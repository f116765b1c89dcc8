/*
 * Looks the sound service up afresh on every call, keeping no pointer.
 */
#include "game/common/sonido.h"

#include "engine/audio/audio.h"

namespace tiltway {

void sonar(tw::Engine& engine, std::string_view sonido) {
  if (auto* audio = engine.service<tw::Audio>()) audio->play(sonido);
}

}  // namespace tiltway
