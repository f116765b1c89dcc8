#pragma once
// Random numbers, seedable so tests and replays repeat.

#include <cstdint>
#include <random>

namespace tw {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  int range(int minInclusive, int maxInclusive);
  float range(float minInclusive, float maxInclusive);
  float value() { return range(0.f, 1.f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace tw
