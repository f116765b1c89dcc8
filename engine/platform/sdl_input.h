#pragma once
// Device input from SDL: real sensors, or a virtual phone that the keyboard or a gamepad tilts
// on a desktop; fingers from the mouse or a touch screen; keys by name.

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"

union SDL_Event;

namespace tw {

// A phone that the arrow keys (or WASD) tilt: while a direction is held the phone leans toward
// it, smoothly, up to `maxTiltDegrees`, and it levels out again when the key is released.
// "up" tips the top edge down (acceleration.y > 0), "right" the right edge (acceleration.x > 0).
class VirtualPhone {
 public:
  float maxTiltDegrees = 30;
  float responseSeconds = 0.15f;  // time to cover about two thirds of the way to the target

  void hold(bool left, bool right, bool up, bool down);
  // Leans toward a direction of any strength (a gamepad's stick): x right, y up, length up to 1.
  void lean(Vec2 direction);
  void advance(float seconds);
  Vec3 acceleration() const;                  // units of g, device axes; flat and at rest: (0, 0, -1)
  Quat attitude() const;                      // the phone's turn away from lying flat
  Vec2 tiltDegrees() const { return tilt_; }  // x: toward the right edge, y: toward the top

 private:
  Vec2 target_{0};
  Vec2 tilt_{0};
};

struct SdlInputOptions {
  bool virtualSensors = true;  // off: no virtual phone and no gyroscope without real sensors
};

// Input from SDL: real accelerometer and gyroscope when the device has them, otherwise the
// virtual phone; the mouse (or a real touch screen) as fingers; keys by name; game controllers
// as they come and go, the first one's left stick tilting the virtual phone like the arrow keys. The app shell
// hands it every event; the engine's Input system polls it once per frame.
class SdlInput : public InputSource {
 public:
  explicit SdlInput(SdlInputOptions options = {});
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void handleEvent(const SDL_Event& event);
  // The window's size in event units and in pixels (they differ on HiDPI screens), and its
  // points and safe-area insets in event units.
  void setScreen(Vec2 windowSize, Vec2 pixels, const ScreenShape& inWindowUnits = {});
  // The real time the coming frame covers (the virtual phone moves by it).
  void setFrameDelta(float seconds) { frameDelta_ = seconds; }
  void releaseAll();  // focus lost: nothing stays held
  // A reading of an accelerometer that SDL does not know (a browser page's device motion),
  // in the game's units and axes: from the first one on it is read instead of the virtual phone.
  void setAccelerometerReading(Vec3 acceleration) { outsideReading_ = acceleration; }
  // Whether a text field has the keyboard (keys are then typing, not commands).
  void setTextFocus(bool on) { textFocus_ = on; }
  void poll(InputState& state, float realDelta) override;

  const VirtualPhone& phone() const { return phone_; }
  bool hasRealAccelerometer() const { return accelerometer_ != nullptr; }

 private:
  struct Finger {
    long long id = 0;  // SDL's finger id, or the mouse's
    int index = 0;     // the fingerId the game sees: the lowest one free when it went down
    Vec2 position{0};
    Vec2 reported{0};
    bool reportedBegin = false;
    bool ended = false;
    bool endReported = false;
  };
  Finger* finger(long long id);
  void fingerDown(long long id, Vec2 pos);
  void fingerMove(long long id, Vec2 pos);
  void fingerUp(long long id, Vec2 pos);
  Vec2 toScreen(float x, float y) const;  // window units, top-left -> pixels, bottom-left
  void gamepadEvent(const SDL_Event& event);
  void closeGamepads();

  SdlInputOptions options_;
  VirtualPhone phone_;
  void* accelerometer_ = nullptr;  // SDL_Sensor*
  void* gyroscope_ = nullptr;
  std::optional<Vec3> outsideReading_;
  Quat gyroAttitude_{1, 0, 0, 0};
  std::vector<Finger> fingers_;
  std::unordered_set<std::string> held_, pressed_, released_;
  Vec2 windowSize_{1280, 720}, pixels_{1280, 720};
  ScreenShape shape_;  // in pixels
  float frameDelta_ = 0;
  bool textFocus_ = false;
  std::vector<void*> gamepads_;  // SDL_GameController*, oldest first: the first one plays
  Vec2 stick_{0};
  std::unordered_set<std::string> padHeld_, padPressed_;
};

// The name the game uses for an SDL key ("left", "space", "a", "1", ...); empty for none.
std::string keyName(int sdlKeycode);

}  // namespace tw
