/*
 * Keeps a list of running scale changes, at most one per object; each onAnimate call advances them
 * by unscaled frame time, writes the eased scale and then drops those finished or without an
 * object.
 */
#include "engine/tween/tween.h"

#include <algorithm>

namespace tw {

static float eased(Ease e, float t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    // Overshoots before settling: t = 0 gives 0, t = 0.5 about 1.09, t = 1 exactly 1.
    case Ease::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      return 1 + c3 * (t - 1) * (t - 1) * (t - 1) + c1 * (t - 1) * (t - 1);
    }
  }
  return t;
}

void Tweens::scaleTo(GameObject& obj, Vec3 target, float seconds, Ease ease) {
  cancel(obj);
  if (seconds <= 0) {
    obj.transform().setLocalScale(target);
    return;
  }
  tweens_.push_back({Handle<GameObject>(&obj), &obj, obj.transform().localScale(), target, seconds, 0, ease});
}

void Tweens::cancel(const GameObject& obj) {
  std::erase_if(tweens_, [&](const Tween& t) { return t.key == &obj; });
}

bool Tweens::running(const GameObject& obj) const {
  // The key is only an address, which a new object may reuse, so the handle must still be alive
  // too.
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.key == &obj && t.target; });
}

void Tweens::onAnimate(Engine& engine) {
  const float dt = engine.time().unscaledDeltaTime;
  for (auto& t : tweens_) {
    GameObject* o = t.target.get();
    if (!o) continue;
    // The clamp ends progress at exactly 1; scaleTo lets no duration of zero or less in, so the
    // division below holds.
    t.elapsed = std::min(t.duration, t.elapsed + dt);
    float k = eased(t.ease, t.elapsed / t.duration);
    o->transform().setLocalScale(t.from + (t.to - t.from) * k);
  }
  std::erase_if(tweens_, [](const Tween& t) { return !t.target || t.elapsed >= t.duration; });
}

}  // namespace tw
