// Camera matrices. The view keeps the scene's left-handed axes (camera +Z forward, +X right,
// +Y up) and the projection is left-handed to match, so nothing is mirrored on screen.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/render.h"

namespace tw {

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  return glm::mat4_cast(glm::conjugate(glm::normalize(t.rotation()))) * glm::translate(Mat4(1), -t.position());
}

Mat4 Camera::projectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.f, nearClip, farClip);
}

Vec3 Camera::worldToScreen(Vec3 world, Vec2 screenPx) const {
  glm::vec4 eye = viewMatrix() * glm::vec4(world, 1);
  glm::vec4 clip = projectionMatrix(screenPx.x / screenPx.y) * eye;
  glm::vec2 ndc = clip.w != 0 ? glm::vec2(clip) / clip.w : glm::vec2(0);
  return {(ndc.x * 0.5f + 0.5f) * screenPx.x, (ndc.y * 0.5f + 0.5f) * screenPx.y, eye.z};
}

}  // namespace tw
