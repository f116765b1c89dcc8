// The desktop stand-in for a tilting phone.
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/platform/sdl_input.h"

namespace tw {

void VirtualPhone::hold(bool left, bool right, bool up, bool down) {
  lean(Vec2(static_cast<float>(right) - static_cast<float>(left), static_cast<float>(up) - static_cast<float>(down)));
}

void VirtualPhone::lean(Vec2 direction) {
  if (glm::length(direction) > 1) direction = glm::normalize(direction);  // diagonals lean no further
  target_ = direction * maxTiltDegrees;
}

void VirtualPhone::advance(float seconds) {
  if (seconds <= 0) return;
  // Eases toward the held direction the same way whatever the frame rate.
  float k = responseSeconds > 0 ? 1 - std::exp(-seconds / responseSeconds) : 1;
  tilt_ += (target_ - tilt_) * k;
  if (glm::length(tilt_ - target_) < 1e-3f) tilt_ = target_;
}

Vec3 VirtualPhone::acceleration() const {
  float roll = glm::radians(tilt_.x), pitch = glm::radians(tilt_.y);
  return {std::sin(roll) * std::cos(pitch), std::sin(pitch), -std::cos(roll) * std::cos(pitch)};
}

Quat VirtualPhone::attitude() const {
  // Tipping the top edge down turns the phone about its x axis, the right edge about its y.
  return glm::angleAxis(glm::radians(-tilt_.y), Vec3(1, 0, 0)) * glm::angleAxis(glm::radians(tilt_.x), Vec3(0, 1, 0));
}

}  // namespace tw
