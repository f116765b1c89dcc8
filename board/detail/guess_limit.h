// Inside of board/: the bucket per client address that slows down guessing of secret names.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace board::detail {

// Each address holds up to `perMinute` tokens and gets them back at `perMinute` a minute; a
// failed guess takes one. Thread-safe. Memory stays bounded: addresses whose bucket is full again
// are forgotten, and past kMaxAddresses the oldest half goes.
class GuessLimit {
 public:
  static constexpr std::size_t kMaxAddresses = 100000;

  explicit GuessLimit(int perMinute) : perMinute_(perMinute > 0 ? perMinute : 1) {}

  // Seconds until this address may guess again; 0 when it may now.
  std::int64_t waitSeconds(std::string_view address, std::int64_t nowMicros);
  // One failed guess of this address.
  void failed(std::string_view address, std::int64_t nowMicros);

 private:
  struct Bucket {
    double tokens = 0;
    std::int64_t at = 0;  // micros of the last refill
  };
  double refilled(const Bucket& b, std::int64_t nowMicros) const;
  void trim(std::int64_t nowMicros);

  int perMinute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace board::detail
