/*
 * Turns commands issued between frames into the InputState the game reads. The command methods
 * change only the members held here; Input::onInput calls poll, which copies them into the state
 * and then drops whatever lasts a single frame, such as key presses and ended touches. Held keys,
 * held buttons and resting fingers carry over until a command changes them.
 */
#include <algorithm>

#include "engine/input/input.h"

namespace tw {

void Input::onInput(Engine& e) {
  if (source_) source_->poll(state_, e.time().unscaledDeltaTime);
}

void ScriptedInput::setGyroscope(bool present, Quat attitude) {
  gyroPresent_ = present;
  gyro_ = attitude;
}

static auto findFinger(auto& fingers, int id) {
  return std::find_if(fingers.begin(), fingers.end(), [&](auto& f) { return f.touch.fingerId == id; });
}

void ScriptedInput::touchBegin(Vec2 pos, int finger) {
  auto it = findFinger(fingers_, finger);
  if (it == fingers_.end()) {
    fingers_.push_back({});
    it = fingers_.end() - 1;
  }
  it->touch = {finger, TouchPhase::Began, pos, {0, 0}};
  it->fresh = true;
}

void ScriptedInput::touchMove(Vec2 pos, int finger) {
  auto it = findFinger(fingers_, finger);
  if (it == fingers_.end()) return touchBegin(pos, finger);
  // Measured before the position is overwritten: a move from (100, 200) to (130, 190) gives (30,
  // -10).
  it->touch.deltaPosition = pos - it->touch.position;
  it->touch.position = pos;
  it->touch.phase = TouchPhase::Moved;
  it->fresh = true;
}

void ScriptedInput::touchEnd(Vec2 pos, int finger) {
  auto it = findFinger(fingers_, finger);
  if (it == fingers_.end()) return;
  it->touch.deltaPosition = pos - it->touch.position;
  it->touch.position = pos;
  it->touch.phase = TouchPhase::Ended;
  it->fresh = true;
}

void ScriptedInput::keyDown(std::string key) {
  // Only a key not already held counts as pressed, so repeated calls give one press.
  if (held_.insert(key).second) pressed_.insert(std::move(key));
}

void ScriptedInput::keyUp(std::string key) {
  if (held_.erase(key)) released_.insert(std::move(key));
}

void ScriptedInput::poll(InputState& s, float) {
  s.acceleration = accel_;
  s.gyroscopePresent = gyroPresent_;
  s.gyroscopeAttitude = gyro_;
  s.screenSize = screen_.size;
  s.pixelsPerPoint = screen_.unitsPerPoint;
  s.safeInsets = {screen_.insetLeft, screen_.insetTop, screen_.insetRight, screen_.insetBottom};
  s.textFocus = textFocus_;
  s.gamepad = pad_;
  pad_.pressed.clear();
  s.keysHeld = held_;
  s.keysPressed = std::move(pressed_);
  s.keysReleased = std::move(released_);
  // A moved-from set has no promised contents, so both are emptied before the next commands.
  pressed_.clear();
  released_.clear();
  // A touch shows the phase its command gave it for one frame, then rests or disappears.
  s.touches.clear();
  for (auto& f : fingers_) {
    if (!f.fresh) {
      if (f.touch.phase == TouchPhase::Ended) continue;
      f.touch.phase = TouchPhase::Stationary;
      f.touch.deltaPosition = {0, 0};
    }
    f.fresh = false;
    s.touches.push_back(f.touch);
  }
  // An ended touch was copied out above, so its finger can go in this same poll.
  std::erase_if(fingers_, [](const Finger& f) { return f.touch.phase == TouchPhase::Ended && !f.fresh; });
}

void ScriptedInput::gamepadButton(std::string button, bool down) {
  // Any button call, even a release, plugs the pad in.
  pad_.connected = true;
  if (!down)
    pad_.held.erase(button);
  else if (pad_.held.insert(button).second)
    pad_.pressed.insert(std::move(button));
}

}  // namespace tw
