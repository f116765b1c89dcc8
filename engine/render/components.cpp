// The render components' fields as the scene file names them, and their registration.
#include "engine/core/fields.h"
#include "engine/render/render.h"

namespace tw {

// Replaces the first slot only: with materials {a, b}, setting c gives {c, b}, and an empty list
// becomes {c}.
void MeshRenderer::setMaterial(Material* m) {
  if (materials.empty())
    materials.push_back(m);
  else
    materials.front() = m;
}

// The quoted names are the scene file's keys, so a member can be renamed freely, but a changed
// string no longer matches existing scenes.
void MeshRenderer::describe(Fields& f) {
  f.field("mesh", mesh);
  f.field("materials", materials);
  f.field("enabled", enabled);
  f.field("overrideColor", overrideColor);
  f.field("color", color);
}

// Position and rotation are not listed, as viewMatrix takes them from transform(); fieldOfView is
// in degrees, which projectionMatrix turns into radians.
void Camera::describe(Fields& f) {
  f.field("fieldOfView", fieldOfView);
  f.field("nearClip", nearClip);
  f.field("farClip", farClip);
  f.field("depth", depth);
  f.field("clearFlags", clearFlags);
  f.field("backgroundColor", backgroundColor);
  f.field("skyColors", skyColors);
  f.field("enabled", enabled);
}

void Light::describe(Fields& f) {
  f.field("color", color);
  f.field("intensity", intensity);
  f.field("enabled", enabled);
}

void SpriteRenderer::describe(Fields& f) {
  f.field("sprite", sprite);
  f.field("color", color);
  f.field("billboard", billboard);
  f.field("pixelsPerUnit", pixelsPerUnit);
  f.field("enabled", enabled);
}

// A new render component needs an add here besides its describe, so that this engine's registry
// knows the type.
void registerRender(Engine& engine) {
  engine.components().add<MeshRenderer>();
  engine.components().add<Camera>();
  engine.components().add<Light>();
  engine.components().add<SpriteRenderer>();
}

}  // namespace tw
