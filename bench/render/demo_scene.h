/*
 * Builds a fixed scene through the engine's own objects and components, then changes it slightly
 * from frame to frame. The small helpers each create one object and fill in its components; the
 * scene builder calls them for the track and widgets, and makes the ball, camera, light and clouds
 * itself. Nothing is random, so equal arguments give the same layout. The tilt step finds its
 * target by object name, so the names given while building must match the ones it looks up.
 */
#pragma once
// A scene like a match in progress, for timing and for looking at: a track of box modules with
// borders, the ball, the play camera at ball + (15, 4, 0), clouds around, and a few widgets.

#include <cmath>
#include <string>

#include "engine/core/scene.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw::bench {

inline GameObject& addBox(Engine& e, const std::string& name, Material& m, Vec3 at, Vec3 size, Transform* parent) {
  GameObject& o = e.scene().create(name, parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(size);
  o.addComponent<MeshRenderer>().setMaterial(&m);
  return o;
}

inline GameObject& addWidget(Engine& e, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size,
                             Transform* parent = nullptr) {
  GameObject& o = e.scene().create(name, parent);
  auto& r = o.addComponent<RectLayout>();
  // Anchor and pivot are the same point, so the offset is a margin from the parent's matching
  // edge: anchor x 1 with offset -20 leaves the widget's right side 20 inside the parent's.
  r.anchor = r.pivot = Vec3(anchor, 0);
  r.offset = Vec3(offset, 0);
  r.size = Vec3(size, 0);
  return o;
}

inline Label& addLabel(Engine& e, const std::string& text, float px, Transform* parent, Color color = {1, 1, 1, 1}) {
  GameObject& o = e.scene().create(text, parent);
  auto& r = o.addComponent<RectLayout>();
  r.anchor = r.pivot = Vec3(0.5f, 0.5f, 0);
  // The parent must already have a RectLayout. Its size is copied now, so resizing the parent
  // later does not resize the label.
  r.size = Vec3(parent ? Vec2(parent->gameObject().getComponent<RectLayout>()->size) : Vec2(400, 80), 0);
  auto& l = o.addComponent<Label>();
  l.text = text;
  l.fontSize = px;
  l.color = color;
  return l;
}

inline void buildDemoScene(Engine& e, int modules = 14, int clouds = 40) {
  Material& track = e.material("Pista");
  track.color = {0.16f, 0.62f, 0.78f, 1};
  Material& track2 = e.material("Pista2");
  track2.color = {0.13f, 0.52f, 0.68f, 1};
  Material& border = e.material("Borde");
  border.color = {0.98f, 0.62f, 0.18f, 1};
  Material& ball = e.material("Bola");
  ball.color = {0.95f, 0.95f, 0.97f, 1};
  ball.setFloat("Glossiness", 0.8f);

  GameObject& start = e.scene().create("Mapa");
  GameObject& root = e.scene().create("rootXZ", &start.transform());
  for (int i = 0; i < modules; ++i) {
    // Every module hangs from rootXZ, so turning that one object tilts the whole track while the
    // ball stays put.
    GameObject& module = e.scene().create("Modulo" + std::to_string(i), &root.transform());
    float drop = 0.4f * std::sin(static_cast<float>(i) * 0.7f);
    // The step of 6 equals the floor's length, so modules follow one another towards -x. At i = 0
    // each sine is 0, which leaves the first module level at the origin, under the ball.
    module.transform().setLocalPosition(
        {-6.f * static_cast<float>(i), drop, 2.5f * std::sin(static_cast<float>(i) * 0.45f)});
    module.transform().setLocalEulerAngles({0, 12.f * std::sin(static_cast<float>(i) * 0.45f), 0});
    addBox(e, "suelo", i % 2 ? track2 : track, {0, 0, 0}, {6, 0.5f, 3.4f}, &module.transform());
    addBox(e, "bordeI", border, {0, 0.45f, -1.8f}, {6, 0.5f, 0.3f}, &module.transform());
    addBox(e, "bordeD", border, {0, 0.45f, 1.8f}, {6, 0.5f, 0.3f}, &module.transform());
  }
  GameObject& b = e.scene().create("Bola");
  b.transform().setPosition({0, 0.75f, 0});
  auto& mr = b.addComponent<MeshRenderer>();
  mr.mesh = "sphere";
  mr.setMaterial(&ball);

  GameObject& cam = e.scene().create("Camara");
  // Reads the ball's position, so the ball must be placed first. Being on +x, the camera has the
  // track running away from it.
  cam.transform().setPosition(b.transform().position() + Vec3(15, 4, 0));
  cam.transform().setEulerAngles({15, -90, 0});
  cam.addComponent<Camera>();
  GameObject& sun = e.scene().create("Sol");
  sun.transform().setEulerAngles({45, -60, 0});
  sun.addComponent<Light>();

  GameObject& sky = e.scene().create("Nubes");
  for (int i = 0; i < clouds; ++i) {
    GameObject& turn = e.scene().create("rootNube", &sky.transform());
    // The cloud is pushed out along its parent's x axis, so turning the parent swings it around
    // the sky. With 40 clouds the yaw step is 9 degrees; the pitch stays between -10 and 9, e.g. i
    // = 1 gives 37 % 20 - 10 = 7.
    turn.transform().setLocalEulerAngles(
        {static_cast<float>((i * 37) % 20) - 10.f, static_cast<float>(i * 360 / clouds), 0});
    GameObject& c = e.scene().create("nube", &turn.transform());
    // Distances run from 75 to 99, scattered by the remainder.
    c.transform().setLocalPosition({-75.f - static_cast<float>((i * 13) % 25), 0, 0});
    c.transform().setLocalScale(Vec3(3 + static_cast<float>(i % 4)));
    float grey = 1 - 0.04f * static_cast<float>(i % 3);
    c.addComponent<SpriteRenderer>().color = {grey, grey, grey, 1};
  }

  GameObject& top = addWidget(e, "menuEnPartida", {0.5f, 1}, {0, -20}, {680, 110});
  top.addComponent<Image>().color = {0.11f, 0.14f, 0.2f, 0.55f};
  GameObject& timer = addWidget(e, "Tiempo", {0.5f, 0.5f}, {0, 0}, {300, 90}, &top.transform());
  auto& t = timer.addComponent<Label>();
  t.text = "1min 5s";
  t.fontSize = 48;
  GameObject& pause = addWidget(e, "pausaButton", {0, 0.5f}, {20, 0}, {90, 90}, &top.transform());
  pause.addComponent<Button>().color = {0.98f, 0.62f, 0.18f, 1};
  addLabel(e, "II", 44, &pause.transform());
  GameObject& coins = addWidget(e, "Monedas", {1, 0.5f}, {-20, 0}, {180, 90}, &top.transform());
  auto& c = coins.addComponent<Label>();
  c.text = "125";
  c.fontSize = 40;
  c.color = {1, 0.85f, 0.3f, 1};
  c.align = "right";
  GameObject& play = addWidget(e, "BotonJugar", {0.5f, 0}, {0, 80}, {420, 130});
  play.addComponent<Button>().color = {0.24f, 0.77f, 0.35f, 1};
  addLabel(e, "Jugar", 60, &play.transform());
}

// Turns the track a little, as a player's tilt does, so that every frame has a new picture to
// draw: a frame identical to the last one is not drawn again, and would time nothing.
inline void tiltDemoScene(Engine& e, long frame) {
  // A full swing takes about 126 frames (2 pi / 0.05).
  float t = static_cast<float>(frame) * 0.05f;
  if (GameObject* root = e.scene().find("rootXZ")) {
    root->transform().setLocalEulerAngles({4.f * std::sin(t), 0, 4.f * std::cos(t)});
  } else if (GameObject* cam = e.scene().find("Camara")) {
    // Without a track, the camera sways 2 degrees either side of -90 instead, so the picture can
    // still change.
    cam->transform().setEulerAngles({15, -90 + 2.f * std::sin(t), 0});
  }
}

}  // namespace tw::bench
