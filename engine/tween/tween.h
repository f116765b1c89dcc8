#pragma once
// Scale tweens of objects: menus grow in and shrink away. They run on real time, so menus
// animate while game time is frozen (pause, defeat panel).

#include <vector>

#include "engine/core/core.h"

namespace tw {

enum class Ease { Linear, OutQuad, OutBack };

class Tweens : public System {
 public:
  // Animates the object's local scale to `target` over `seconds` of real time, replacing any
  // scale tween already running on it. Zero seconds sets it at once.
  void scaleTo(GameObject& obj, Vec3 target, float seconds, Ease ease = Ease::OutQuad);
  void cancel(const GameObject& obj);
  bool running(const GameObject& obj) const;
  std::size_t count() const { return tweens_.size(); }
  void onAnimate(Engine& engine) override;

 private:
  struct Tween {
    Handle<GameObject> target;
    const GameObject* key;
    Vec3 from, to;
    float duration, elapsed;
    Ease ease;
  };
  std::vector<Tween> tweens_;
};

}  // namespace tw
