// Inside of board/: the counters behind GET /metrics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace board::detail {

// Requests by route and status, and how long the service took for them (a histogram per route).
// Thread-safe; the text is Prometheus' exposition format.
class Metrics {
 public:
  // Upper bounds of the latency buckets, in seconds.
  static constexpr std::array<double, 12> kBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                      0.01,   0.025,   0.05,   0.1,   0.5,    2.5};

  void record(std::string_view route, int status, double seconds);
  // The counters, the front's and the entries of every board, as one text.
  // `replyBytes` and `boardBytes`: what the reply cache and the storage's boards in memory hold.
  std::string text(const FrontCounters& front, const std::vector<BoardInfo>& boards, std::size_t replyBytes,
                   std::size_t boardBytes) const;

 private:
  struct Latency {
    std::array<std::uint64_t, kBuckets.size()> buckets{};  // each counts its own range; summed when shown
    std::uint64_t count = 0;
    double sum = 0;
  };
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::map<std::string, Latency> latency_;
};

// The route a request target counts under: "add", "delete", "read", "top", "pipe-get", "time",
// "healthz", "metrics" or "other".
std::string routeOf(std::string_view target);

}  // namespace board::detail
