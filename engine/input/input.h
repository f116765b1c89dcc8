#pragma once
// Device input as the game sees it: the accelerometer, the gyroscope, touches, keys and the
// screen size. Sources (a real device, a virtual phone on the desktop, a script) fill one
// InputState at the start of every frame.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/core.h"

namespace tw {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0};       // pixels from the bottom-left corner of the screen
  Vec2 deltaPosition{0};  // pixels moved since the last frame
};

// The first game controller there is, as the game reads it.
struct GamepadState {
  bool connected = false;
  Vec2 leftStick{0};  // -1..1, x right, y up; the dead zone round the middle reads as 0
  // Button names: "a", "b", "x", "y", "start", "back", "up", "down", "left", "right" (the pad).
  std::unordered_set<std::string> held;
  std::unordered_set<std::string> pressed;  // went down this frame
  bool down(std::string_view b) const { return pressed.count(std::string(b)) > 0; }
};

struct InputState {
  Vec3 acceleration{0, 0, -1};  // units of g, device axes (lying flat, screen up: z = -1)
  bool gyroscopePresent = false;
  bool gyroscopeEnabled = false;
  Quat gyroscopeAttitude{1, 0, 0, 0};
  std::vector<Touch> touches;
  std::unordered_set<std::string> keysHeld;     // key names: "left", "right", "up", "down", "a", "space", "escape", ...
  std::unordered_set<std::string> keysPressed;  // went down this frame
  std::unordered_set<std::string> keysReleased;  // went up this frame
  Vec2 screenSize{1280, 720};
  float pixelsPerPoint = 1;  // how big the screen is in the hand (engine/core/screen.h)
  glm::vec4 safeInsets{0};   // pixels: left, top, right, bottom
  bool textFocus = false;    // a text field has the keyboard: keys are typing, not commands
  GamepadState gamepad;      // the game pads plugged in, as one

  bool key(std::string_view name) const { return keysHeld.count(std::string(name)) > 0; }
  bool keyDown(std::string_view name) const { return keysPressed.count(std::string(name)) > 0; }
  int touchCount() const { return static_cast<int>(touches.size()); }
  // The screen in pixels, as the widget layout takes it.
  ScreenShape screen() const {
    ScreenShape s(screenSize);
    s.unitsPerPoint = pixelsPerPoint;
    s.insetLeft = safeInsets.x;
    s.insetTop = safeInsets.y;
    s.insetRight = safeInsets.z;
    s.insetBottom = safeInsets.w;
    return s;
  }
};

// Where input comes from. `poll` is called once per frame, before anything else runs.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void poll(InputState& state, float realDelta) = 0;
};

// Input set by tests and the automation driver. Touches go through their phases over frames:
// a "begin" shows as Began for one frame, then Stationary; a "move" shows as Moved with its
// delta for one frame; an "end" shows as Ended for one frame, then the touch is gone.
class ScriptedInput : public InputSource {
 public:
  void setAcceleration(Vec3 a) { accel_ = a; }
  void setGyroscope(bool present, Quat attitude = {1, 0, 0, 0});
  void touchBegin(Vec2 pos, int finger = 0);
  void touchMove(Vec2 pos, int finger = 0);
  void touchEnd(Vec2 pos, int finger = 0);
  void keyDown(std::string key);
  void keyUp(std::string key);
  void setScreenSize(Vec2 s) { screen_.size = s; }
  void setScreen(const ScreenShape& s) { screen_ = s; }
  void setTextFocus(bool on) { textFocus_ = on; }
  // A scripted gamepad: plugged in at its first use; a button held or let go.
  void gamepadButton(std::string button, bool down);
  void poll(InputState& state, float realDelta) override;

 private:
  struct Finger {
    Touch touch;
    bool fresh = true;  // phase set this frame by a command
  };
  Vec3 accel_{0, 0, -1};
  bool gyroPresent_ = false;
  Quat gyro_{1, 0, 0, 0};
  std::vector<Finger> fingers_;
  std::unordered_set<std::string> held_, pressed_, released_;
  ScreenShape screen_;
  bool textFocus_ = false;
  GamepadState pad_;
};

// The input system: owns the current state, polls the active source each frame.
class Input : public System {
 public:
  explicit Input(InputSource* source = nullptr) : source_(source) {}
  void setSource(InputSource* s) { source_ = s; }
  InputSource* source() const { return source_; }
  const InputState& state() const { return state_; }
  InputState& state() { return state_; }
  void onInput(Engine& e) override;

 private:
  InputSource* source_;
  InputState state_;
};

}  // namespace tw
