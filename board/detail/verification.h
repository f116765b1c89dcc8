// Inside of board/: the uploads of verified boards. An upload is read whole and checked for what
// costs nothing (its form, the tracks its replays are of, the sum of their times) before any run
// is played; then its replays go to a pool of workers, each with its time limit, while the
// request waits. A pool that holds as many uploads as its queue allows refuses the next one.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "board/board.h"

namespace board::detail {

// The body of an add-verified, as it came: the player's name, code and claimed time, and the
// replay files.
struct Upload {
  std::string name;
  std::int32_t code = 0;
  std::int32_t seconds = 0;
  std::vector<std::string> replays;
};

// nullopt with `why` set when the body is not an upload (not JSON, a field missing or of the
// wrong kind, a replay that is not base64, none or too many replays).
std::optional<Upload> parseUpload(std::string_view body, std::string& why);

class VerificationPool {
 public:
  VerificationPool(std::shared_ptr<const Verifier> verifier, int workers, std::size_t queue,
                   std::chrono::milliseconds timeLimit);
  ~VerificationPool();
  VerificationPool(const VerificationPool&) = delete;
  VerificationPool& operator=(const VerificationPool&) = delete;

  // Checks `upload` against the board's tracks and plays every run: nullopt when it proves its
  // claim, else the refusal (422 with the reason, 503 with Retry-After).
  std::optional<Reply> verify(std::string_view board, const Upload& upload);
  // Uploads being verified or waiting now.
  std::size_t inFlight() const;

 private:
  struct Batch;
  struct Job {
    std::shared_ptr<Batch> batch;
    std::size_t index;
  };
  void work();
  int retryAfterSeconds() const;  // under lock

  std::shared_ptr<const Verifier> verifier_;
  std::size_t queue_;
  std::chrono::milliseconds timeLimit_;
  int workerCount_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::size_t inFlight_ = 0;
  double playSecondsWaiting_ = 0;        // the play of every run queued or being played
  double costPerPlaySecond_ = 1.0 / 30;  // wall seconds per second of play, as measured
  std::vector<std::thread> workers_;
};

}  // namespace board::detail
