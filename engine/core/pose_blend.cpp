// A pose between two steps' poses, for the picture of a display frame that falls between them.
#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"

namespace tw {

Mat4 blendPoses(const Mat4& a, const Mat4& b, float t, float jump) {
  if (t >= 1 || a == b) return b;
  const Vec3 pa(a[3]), pb(b[3]);
  if (glm::length(pb - pa) > jump) return b;
  Vec3 sa(glm::length(Vec3(a[0])), glm::length(Vec3(a[1])), glm::length(Vec3(a[2])));
  Vec3 sb(glm::length(Vec3(b[0])), glm::length(Vec3(b[1])), glm::length(Vec3(b[2])));
  if (glm::min(glm::min(sa.x, sa.y), glm::min(sa.z, glm::min(sb.x, glm::min(sb.y, sb.z)))) < 1e-12f) return b;
  const bool mirroredA = glm::determinant(glm::mat3(a)) < 0, mirroredB = glm::determinant(glm::mat3(b)) < 0;
  if (mirroredA != mirroredB) return b;
  if (mirroredA) sa.x = -sa.x, sb.x = -sb.x;  // a turn times a mirror in x
  const glm::mat3 ra(Vec3(a[0]) / sa.x, Vec3(a[1]) / sa.y, Vec3(a[2]) / sa.z);
  const glm::mat3 rb(Vec3(b[0]) / sb.x, Vec3(b[1]) / sb.y, Vec3(b[2]) / sb.z);
  const Quat q = glm::slerp(glm::quat_cast(ra), glm::quat_cast(rb), std::max(t, 0.f));
  const Vec3 size = glm::mix(sa, sb, t);
  Mat4 m = glm::mat4_cast(q);
  m[0] *= size.x;
  m[1] *= size.y;
  m[2] *= size.z;
  m[3] = glm::vec4(glm::mix(pa, pb, t), 1);
  return m;
}

}  // namespace tw
