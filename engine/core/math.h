#pragma once
// The core's numbers: vectors, the quaternion type, matrices and colours, and the Euler angle
// rules every rotation of the game follows. The quaternion functions of glm (angleAxis,
// mat4_cast, ...) are not here: a file that needs them includes <glm/gtc/quaternion.hpp>.

#include <glm/ext/quaternion_float.hpp>
#include <glm/glm.hpp>

namespace tw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

// Euler angles in degrees, applied Z first, then X, then Y (about fixed world axes: yaw last).
Quat quatFromEuler(Vec3 deg);
Vec3 eulerFromQuat(Quat q);
Quat angleAxis(float degrees, Vec3 axis);

// The pose `t` of the way from `a` to `b` (0 `a`, 1 `b`), for a picture drawn between two steps:
// the place along the line, the turn along the shortest arc, the size in between. Poses that
// cannot be blended (farther apart than `jump`, mirrored on one side only, sized to nothing)
// give `b`.
Mat4 blendPoses(const Mat4& a, const Mat4& b, float t, float jump);

}  // namespace tw
