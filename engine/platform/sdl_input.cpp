// Device input from SDL events and sensors.
#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/sdl_input.h"

namespace tw {
namespace {

// Collects SDL events between frames and hands them to the game as one InputState. handleEvent
// keeps keys and fingers up to date and passes what it does not handle itself to gamepadEvent.
// Once per frame poll moves the virtual phone, reads the sensors and copies the collected state
// out, emptying the sets that hold for one frame only. Positions are stored in pixels with y up,
// so setScreen has to follow the window's size for them to come out right.
constexpr long long kMouseFinger = -1;  // real touches use their SDL finger ids

// Tries each sensor of the type until one opens; null leaves poll to its fallbacks.
SDL_Sensor* openSensor(SDL_SensorType type) {
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == type)
      if (SDL_Sensor* s = SDL_SensorOpen(i)) return s;
  return nullptr;
}

}  // namespace

SdlInput::SdlInput(SdlInputOptions options) : options_(options) {
  accelerometer_ = openSensor(SDL_SENSOR_ACCEL);
  gyroscope_ = openSensor(SDL_SENSOR_GYRO);
  // Controllers already plugged in arrive as "added" events, like those plugged in later.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The controllers are closed while their subsystem is still running.
SdlInput::~SdlInput() {
  closeGamepads();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (accelerometer_) SDL_SensorClose(static_cast<SDL_Sensor*>(accelerometer_));
  if (gyroscope_) SDL_SensorClose(static_cast<SDL_Sensor*>(gyroscope_));
}

void SdlInput::setScreen(Vec2 windowSize, Vec2 pixels, const ScreenShape& inWindowUnits) {
  // At least 1 in each direction, so toScreen never divides by zero.
  windowSize_ = glm::max(windowSize, Vec2(1));
  pixels_ = glm::max(pixels, Vec2(1));
  ScreenShape s = inWindowUnits;
  s.size = windowSize_;
  shape_ = s.inUnits(pixels_);
}

// With a 1280x720 window of 2560x1440 pixels, the event position (100, 50) becomes (200, 1340).
Vec2 SdlInput::toScreen(float x, float y) const {
  Vec2 scale = pixels_ / windowSize_;
  return {x * scale.x, pixels_.y - y * scale.y};
}

// Skips ended fingers: the mouse always has the same id, and a new click must not revive the one
// still waiting to report its end. The pointer holds only until fingers_ changes size.
SdlInput::Finger* SdlInput::finger(long long id) {
  for (auto& f : fingers_)
    if (f.id == id && !f.ended) return &f;
  return nullptr;
}

void SdlInput::fingerDown(long long id, Vec2 pos) {
  if (finger(id)) return;
  // A finger that has ended but is not yet reported still occupies its index. With 0 and 2 in the
  // list, the new one gets 1.
  int index = 0;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == index; })) ++index;
  Finger f;
  f.id = id;
  f.index = index;
  f.position = f.reported = pos;
  fingers_.push_back(f);
}

void SdlInput::fingerMove(long long id, Vec2 pos) {
  if (Finger* f = finger(id)) f->position = pos;
}

void SdlInput::fingerUp(long long id, Vec2 pos) {
  if (Finger* f = finger(id)) {
    f->position = pos;
    f->ended = true;
  }
}

// Since held_ is emptied here, a key-up that arrives later finds nothing to erase and reports no
// second release.
void SdlInput::releaseAll() {
  for (auto& k : held_) released_.insert(k);
  held_.clear();
  for (auto& f : fingers_) f.ended = true;
}

void SdlInput::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
      if (!e.key.repeat)
        if (std::string name = keyName(e.key.keysym.sym); !name.empty() && held_.insert(name).second)
          pressed_.insert(name);
      break;
    case SDL_KEYUP:
      // A key tapped between two polls ends up in both pressed_ and released_ but not in held_, so
      // the tap is not lost.
      if (std::string name = keyName(e.key.keysym.sym); !name.empty() && held_.erase(name)) released_.insert(name);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also sends touches as mouse events under this id; taking them would count one touch as
      // two fingers.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        fingerDown(kMouseFinger, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        fingerMove(kMouseFinger, toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        fingerUp(kMouseFinger, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions come as fractions of the window, y down: (0.25, 0.25) on 1280x720 pixels
      // is (320, 540).
      Vec2 pos(e.tfinger.x * pixels_.x, (1 - e.tfinger.y) * pixels_.y);
      long long id = static_cast<long long>(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        fingerDown(id, pos);
      else if (e.type == SDL_FINGERMOTION)
        fingerMove(id, pos);
      else
        fingerUp(id, pos);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      break;
    default:
      gamepadEvent(e);
      break;
  }
}

void SdlInput::poll(InputState& s, float realDelta) {
  // A delta from setFrameDelta serves one poll; without a fresh one the caller's realDelta is
  // used.
  float dt = frameDelta_ > 0 ? frameDelta_ : realDelta;
  frameDelta_ = 0;

  auto heldAny = [&](const char* a, const char* b) { return held_.count(a) || held_.count(b); };
  // hold and lean only set the target, so the later call wins; advance then does the moving.
  phone_.hold(heldAny("left", "a"), heldAny("right", "d"), heldAny("up", "w"), heldAny("down", "s"));
  if (glm::length(stick_) > 0) phone_.lean(stick_);  // the stick, while it is off the middle
  phone_.advance(dt);

  if (accelerometer_) {
    float g[3] = {0, 0, 0};
    SDL_SensorGetData(static_cast<SDL_Sensor*>(accelerometer_), g, 3);
    // Sensors report the push that holds the phone up, in m/s^2; the game reads gravity in g.
    s.acceleration = -Vec3(g[0], g[1], g[2]) / SDL_STANDARD_GRAVITY;
  } else if (outsideReading_) {
    s.acceleration = *outsideReading_;
  } else {
    s.acceleration = options_.virtualSensors ? phone_.acceleration() : Vec3(0, 0, -1);
  }
  if (gyroscope_) {
    float w[3] = {0, 0, 0};
    SDL_SensorGetData(static_cast<SDL_Sensor*>(gyroscope_), w, 3);
    Vec3 rate(w[0], w[1], w[2]);
    // Adds this frame's turn to the attitude: 0.5 rad/s over 0.02 s is 0.01 rad about the rate's
    // axis. The threshold avoids dividing by a speed near zero, and normalizing keeps rounding
    // errors from building up.
    if (float speed = glm::length(rate); speed > 1e-6f && dt > 0)
      gyroAttitude_ = glm::normalize(gyroAttitude_ * glm::angleAxis(speed * dt, rate / speed));
    s.gyroscopePresent = true;
    s.gyroscopeAttitude = gyroAttitude_;
  } else {
    s.gyroscopePresent = options_.virtualSensors;
    s.gyroscopeAttitude = options_.virtualSensors ? phone_.attitude() : Quat(1, 0, 0, 0);
  }

  s.keysHeld = held_;
  s.keysPressed = std::move(pressed_);
  s.keysReleased = std::move(released_);
  // A moved-from set has unspecified contents, so it is cleared before the next events arrive.
  pressed_.clear();
  released_.clear();
  s.screenSize = pixels_;
  s.pixelsPerPoint = shape_.unitsPerPoint;
  s.safeInsets = {shape_.insetLeft, shape_.insetTop, shape_.insetRight, shape_.insetBottom};
  s.textFocus = textFocus_;
  s.gamepad.connected = !gamepads_.empty();
  s.gamepad.leftStick = stick_;
  s.gamepad.held = padHeld_;
  s.gamepad.pressed = std::move(padPressed_);
  padPressed_.clear();

  // Each finger shows Began once, then Moved or Stationary, then Ended once; a touch that
  // began and ended within one frame still shows both, one frame apart.
  s.touches.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.index;
    t.position = f.position;
    // Measured from the last reported position, so several moves within a frame add up to one
    // delta.
    t.deltaPosition = f.position - f.reported;
    if (!f.reportedBegin) {
      t.phase = TouchPhase::Began;
      t.deltaPosition = {0, 0};
      f.reportedBegin = true;
    } else if (f.ended) {
      t.phase = TouchPhase::Ended;
      f.endReported = true;
    } else {
      t.phase = t.deltaPosition == Vec2(0) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    f.reported = f.position;
    s.touches.push_back(t);
  }
  // Removed only after Ended went out, which also frees the index for a new finger.
  std::erase_if(fingers_, [](const Finger& f) { return f.endReported; });
}

}  // namespace tw
