// The bucket per client address that slows down guessing of secret names.
#include "board/detail/guess_limit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace board::detail {

namespace {
// Keeps a token bucket per address: waitSeconds only reads the balance, failed takes one token,
// and both use refilled to add what time has given back.
constexpr double kMinuteMicros = 60e6;
}

double GuessLimit::refilled(const Bucket& b, std::int64_t now) const {
  double gained = static_cast<double>(std::max<std::int64_t>(0, now - b.at)) * perMinute_ / kMinuteMicros;
  return std::min<double>(perMinute_, b.tokens + gained);
}

std::int64_t GuessLimit::waitSeconds(std::string_view address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(std::string(address));
  if (it == buckets_.end()) return 0;
  double tokens = refilled(it->second, now);
  if (tokens >= 1) return 0;
  // With 0.5 tokens and perMinute_ 10, 0.5 * 60 / 10 gives 3 seconds; fractions round up.
  return static_cast<std::int64_t>(std::ceil((1 - tokens) * 60.0 / perMinute_));
}

void GuessLimit::failed(std::string_view address, std::int64_t now) {
  std::lock_guard lock(mutex_);
  auto [it, fresh] = buckets_.try_emplace(std::string(address), Bucket{static_cast<double>(perMinute_), now});
  Bucket& b = it->second;
  // The balance may go below zero, so failures during a wait lengthen it.
  b.tokens = refilled(b, now) - 1;
  b.at = now;
  if (fresh && buckets_.size() > kMaxAddresses) trim(now);
}

// Runs under the lock failed holds. Full buckets go first, as a missing entry means the same; if
// too many remain, those older than the median time go.
void GuessLimit::trim(std::int64_t now) {
  std::erase_if(buckets_, [&](const auto& kv) { return refilled(kv.second, now) >= perMinute_; });
  if (buckets_.size() <= kMaxAddresses / 2) return;
  std::vector<std::int64_t> times;
  times.reserve(buckets_.size());
  for (const auto& kv : buckets_) times.push_back(kv.second.at);
  auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
  std::nth_element(times.begin(), middle, times.end());
  std::int64_t cut = *middle;
  std::erase_if(buckets_, [&](const auto& kv) { return kv.second.at < cut; });
}

}  // namespace board::detail
