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

// Display frames into the game's fixed steps: each display frame's length adds to the time
// due, the whole steps of it run and the rest waits for the next frame, so the game takes the
// same steps at 60, 90 or 120 Hz and on uneven frames. A stall (a window dragged, a 100 ms
// hitch) catches up at most `maxDue` seconds of steps; the rest of it is dropped, never run as
// a burst. Fed the frames' lengths, never the wall clock itself: a test gives it any pacing.
class FixedSteps {
 public:
  explicit FixedSteps(double stepSeconds = 1.0 / 60, double maxDue = 0.25) : step_(stepSeconds), maxDue_(maxDue) {}
  // The steps due after a display frame of `frameSeconds`.
  int advance(double frameSeconds);
  // How far the time due is into the next step, 0 to 1: the picture is drawn that far from the
  // step before the last towards the last.
  float blend() const;
  // Nothing due (back from away: the time away is no play).
  void clear() { due_ = 0; }
  double stepSeconds() const { return step_; }
  // The most steps one display frame runs.
  int maxSteps() const;

 private:
  double step_, maxDue_;
  double due_ = 0;
};

}  // namespace tw
