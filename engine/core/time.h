#pragma once
// Time. Game time runs at `timeScale` (0 freezes it); real time always runs.

#include <cstdint>

namespace tw {

struct Time {
  float timeScale = 1;
  float deltaTime = 0;          // game seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  double time = 0;              // game seconds since start
  double realTime = 0;          // real seconds since start
  std::uint64_t frameCount = 0;
  float fixedDeltaTime = 0.02f;  // one physics step, in game seconds
};

}  // namespace tw
