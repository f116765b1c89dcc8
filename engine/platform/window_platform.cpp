// What the window's platform services share on every kind of device.
#include <SDL.h>

#include "engine/platform/detail/window_platform.h"
#include "engine/render/render.h"

namespace tw::platform {

// Measures the window in drawable pixels, which can exceed its size in window units, and saves the
// queued screenshots at that size.
Vec2 WindowPlatform::screenSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void WindowPlatform::writePendingScreenshots() {
  if (pendingShots_.empty()) return;
  Vec2 size = screenSize();
  for (auto& path : pendingShots_) {
    std::string error;
    if (!saveFramebufferPng(path, static_cast<int>(size.x), static_cast<int>(size.y), &error)) {
      engine_.log().line(error);
      shotErrors_.push_back(error);
    }
  }
  // Failed paths are dropped as well, so each is tried once and its error is kept in shotErrors_.
  pendingShots_.clear();
}

}  // namespace tw::platform
