#pragma once
// A small headless world for the physics tests: an engine, its physics world, and helpers to
// put a ball, boxes and a track into the scene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace tw::testing {

inline constexpr float kFrame = 1.f / 60.f;
inline constexpr float kG = 9.81f;

// Notes every trigger event its object gets, as "enter Other" / "exit Other".
class TriggerLog : public ComponentOf<TriggerLog, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "TriggerLog";
  std::vector<std::string> events;
  void onTriggerEnter(GameObject& other) override { events.push_back("enter " + other.name()); }
  void onTriggerExit(GameObject& other) override { events.push_back("exit " + other.name()); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  Engine engine;
  PhysicsWorld world{engine};
  Scene& scene = engine.scene();

  GameObject& ball(Vec3 position, float radius = 0.5f, float mass = 1) {
    GameObject& o = scene.create("Bola");
    o.setTag("Bolas");
    o.transform().setPosition(position);
    auto& rb = o.addComponent<Rigidbody>();
    rb.mass = mass;
    rb.angularDrag = 0;
    o.addComponent<SphereCollider>().radius = radius;
    return o;
  }

  BoxCollider& box(std::string name, Vec3 position, Vec3 size, Quat rotation = Quat(1, 0, 0, 0),
                   Transform* parent = nullptr) {
    GameObject& o = scene.create(std::move(name), parent);
    o.transform().setPositionAndRotation(position, rotation);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    return c;
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.frame(engine.time().fixedDeltaTime);
  }
  void seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) engine.frame(kFrame);
  }
};

}  // namespace tw::testing
