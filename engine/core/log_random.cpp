#include <cstdio>

#include "engine/core/core.h"

namespace tw {

void Log::line(std::string text) {
  if (echo_) std::fprintf(stderr, "%s\n", text.c_str());
  lines_.push_back(std::move(text));
}

std::vector<std::string> Log::since(std::size_t mark) const {
  if (mark >= lines_.size()) return {};
  return {lines_.begin() + static_cast<long>(mark), lines_.end()};
}

int Random::range(int minInclusive, int maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  return std::uniform_int_distribution<int>(minInclusive, maxInclusive)(gen_);
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
  if (maxInclusive == minInclusive) return minInclusive;
  return std::uniform_real_distribution<float>(minInclusive, maxInclusive)(gen_);
}

}  // namespace tw
