#pragma once
// Random numbers. `Random` is seedable so tests and replays repeat; the secure functions draw
// from the operating system's secure source (getentropy: the kernel's generator on Linux, the
// browser's crypto in the web build) for values that must be unique or secret, which no seed
// may ever reproduce.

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

// 64 bits from the operating system's secure source.
std::uint64_t secureRandom64();
// Uniform in [minInclusive, maxInclusive] from the secure source (no modulo bias).
int secureRange(int minInclusive, int maxInclusive);

}  // namespace tw
