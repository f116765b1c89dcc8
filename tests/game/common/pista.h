#pragma once
// Looking at a built track in the game's tests: its pieces in the order they were hung, and
// positions compared within a small tolerance.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/fields.h"

namespace tiltway::prueba {

inline void esperarCerca(tw::Vec3 a, tw::Vec3 b) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << tw::formatVec3(a) << " vs " << tw::formatVec3(b);
}

// Every module of the track under the start piece `mapa`, following the attach points.
inline std::vector<tw::GameObject*> modulosDe(tw::GameObject& mapa) {
  std::vector<tw::GameObject*> r{&mapa};
  tw::Transform* t = mapa.transform().childPath({0, 0, 0, 0});
  while (t && t->childCount() > 0) {
    tw::GameObject& m = t->child(0)->gameObject();
    r.push_back(&m);
    t = m.transform().childPath({0, 0});
  }
  return r;
}

}  // namespace tiltway::prueba
