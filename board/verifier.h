// board: what a verified board asks of the game. The service knows nothing of the game: it hands
// each replay of an upload to a Verifier, which the game implements with its own simulation
// (headless, in a game of its own per replay), and it ranks a time only when every run proves it.
//
//   POST /lb/{private}/add-verified       body: {"name": "Ana", "code": 123456789, "seconds": 245,
//                                                "replays": ["<base64 of a replay file>", ...]}
//
// answers "OK" (the entry stored as an add would: name = code, score = code, seconds, text =
// name), 400 for a body that is not such an object (nothing is played), 413 past the upload
// limit (refused from its Content-Length, unread), 422 with the reason when a run does not prove
// the claim, 503 with Retry-After when the verifying workers have a full queue. A plain add on a
// verified board answers 403.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace board {

// An upload (its body) larger than this is refused before it is read.
inline constexpr std::size_t kDefaultMaxUploadBytes = 4u << 20;

// What one replay shows, read or played.
struct RunCheck {
  bool ok = false;
  int track = 0;             // the campaign track it is a run of
  std::int32_t seconds = 0;  // its time as the board counts it (whole seconds)
  double playSeconds = 0;    // the play it holds: what playing it back costs
  std::string reason;        // why not ok
};

class Verifier {
 public:
  virtual ~Verifier() = default;
  // The campaign tracks whose runs make the time of the board of this name, each once; empty
  // when the board is none the game knows.
  virtual std::vector<int> tracksOf(std::string_view board) const = 0;
  // Reads a replay without playing it: what it claims to be.
  virtual RunCheck inspect(std::string_view replay) const = 0;
  // Plays it back on the game's own simulation; gives up (not ok) once `deadline` passes.
  // Called from several threads at once.
  virtual RunCheck play(std::string_view replay, std::chrono::steady_clock::time_point deadline) const = 0;
};

}  // namespace board
