// SDL keys to the names the game reads from InputState.
#include <SDL.h>

#include "engine/platform/sdl_input.h"

namespace tw {

// Turns an SDL keycode into the game's name for it. The switch gives the named keys, folding left
// and right modifiers into one name; letters, digits and function keys are worked out from their
// code ranges afterwards. Any other key gives an empty string.
std::string keyName(int key) {
  switch (key) {
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_SPACE:
      return "space";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_TAB:
      return "tab";
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return "shift";
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return "ctrl";
    case SDLK_AC_BACK:
      return "escape";  // a phone's back button acts like escape
    default:
      break;
  }
  // SDL's codes for these keys are their ASCII characters, lower case for letters, so SDLK_w
  // becomes "w".
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>(key));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>(key));
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    // F1 to F12 have consecutive codes: SDLK_F5 - SDLK_F1 + 1 is 5, which becomes "f5".
    std::string name = std::to_string(key - SDLK_F1 + 1);
    return name.insert(0, 1, 'f');
  }
  return {};
}

}  // namespace tw
