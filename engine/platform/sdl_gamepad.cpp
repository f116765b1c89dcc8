// Game controllers through SDL's game controller API: opened when plugged in (or found at
// start), closed when pulled out; the first one's left stick and buttons reach the game.
#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/platform/sdl_input.h"

namespace tw {
namespace {

constexpr float kDeadZone = 0.2f;  // a resting stick is never quite in the middle

SDL_GameController* pad(void* p) { return static_cast<SDL_GameController*>(p); }

SDL_JoystickID instanceOf(void* p) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad(p))); }

std::string buttonName(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return "a";
    case SDL_CONTROLLER_BUTTON_B:
      return "b";
    case SDL_CONTROLLER_BUTTON_X:
      return "x";
    case SDL_CONTROLLER_BUTTON_Y:
      return "y";
    case SDL_CONTROLLER_BUTTON_START:
      return "start";
    case SDL_CONTROLLER_BUTTON_BACK:
      return "back";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return "up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "right";
    default:
      return {};
  }
}

// -32768..32767 to -1..1 with the dead zone taken out, so the stick's reach stays 0..1.
Vec2 stickOf(SDL_GameController* c) {
  Vec2 raw(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX) / 32767.f,
           -SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY) / 32767.f);  // SDL counts y down
  raw = glm::clamp(raw, Vec2(-1), Vec2(1));
  const float length = glm::length(raw);
  if (length <= kDeadZone) return Vec2(0);
  return raw / length * std::min(1.f, (length - kDeadZone) / (1 - kDeadZone));
}

}  // namespace

void SdlInput::gamepadEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // One device can be announced twice (at start and as it is found): keep one handle.
        if (std::any_of(gamepads_.begin(), gamepads_.end(), [&](void* p) { return instanceOf(p) == id; }))
          SDL_GameControllerClose(c);
        else
          gamepads_.push_back(c);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it =
          std::find_if(gamepads_.begin(), gamepads_.end(), [&](void* p) { return instanceOf(p) == e.cdevice.which; });
      if (it == gamepads_.end()) break;
      const bool wasFirst = it == gamepads_.begin();
      SDL_GameControllerClose(pad(*it));
      gamepads_.erase(it);
      if (wasFirst) {  // what the pulled-out pad held is let go
        stick_ = gamepads_.empty() ? Vec2(0) : stickOf(pad(gamepads_.front()));
        padHeld_.clear();
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (!gamepads_.empty() && e.caxis.which == instanceOf(gamepads_.front()))
        stick_ = stickOf(pad(gamepads_.front()));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (!gamepads_.empty() && e.cbutton.which == instanceOf(gamepads_.front()))
        if (std::string name = buttonName(e.cbutton.button); !name.empty()) {
          if (e.type == SDL_CONTROLLERBUTTONUP)
            padHeld_.erase(name);
          else if (padHeld_.insert(name).second)
            padPressed_.insert(name);
        }
      break;
    default:
      break;
  }
}

void SdlInput::closeGamepads() {
  for (void* p : gamepads_) SDL_GameControllerClose(pad(p));
  gamepads_.clear();
}

}  // namespace tw
