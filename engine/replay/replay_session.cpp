/*
 * Records a match's input step by step, or feeds a recorded one back through the same Input state.
 * After beginMatch, each onInput either adds a frame to current_ or copies the next frame of
 * playback_ over the device's input; presses are tied to steps by the index of the step they
 * precede. While playback_ is set nothing is recorded. keysDown_ serves both ways, so it is
 * emptied at each match start and by play and stop.
 */
#include "engine/replay/replay.h"

#include <cmath>

namespace tw {

// Exact, with touches compared in their order: writeStepsV1 merges steps that are equal here, so a
// field left out would be lost from the file.
bool ReplayInput::operator==(const ReplayInput& o) const {
  if (acceleration != o.acceleration || touches.size() != o.touches.size()) return false;
  for (std::size_t i = 0; i < touches.size(); ++i) {
    const Touch &a = touches[i], &b = o.touches[i];
    if (a.fingerId != b.fingerId || a.phase != b.phase || a.position != b.position ||
        a.deltaPosition != b.deltaPosition)
      return false;
  }
  return true;
}

void StateHasher::add(const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) {
    // Works on the bytes in memory, so 0.0f and -0.0f hash apart though they compare equal, and
    // the order of the add calls counts.
    h_ ^= p[i];
    h_ *= 1099511628211ull;
  }
}

namespace {
constexpr std::string_view kKeyDown = "key+", kKeyUp = "key-";
}  // namespace

std::uint64_t ReplaySession::beginMatch(ReplayInfo info, std::uint64_t freshSeed) {
  if (playback_) {
    const ReplayInfo& want = playback_->info;
    if (playbackStarted_)
      playbackError_ = "the match started again";
    else if (info.mapCode != want.mapCode || info.track != want.track || info.ballSpeed != want.ballSpeed)
      playbackError_ = "the game started another match than the replay's";
    playbackStarted_ = true;
    keysDown_.clear();
    return want.seed;
  }
  current_ = Replay{};
  // A key already held at the start then counts as a change, and is kept as a press before step 0.
  keysDown_.clear();
  info.seed = freshSeed;
  current_.info = std::move(info);
  recording_ = true;
  return freshSeed;
}

void ReplaySession::event(std::string name) {
  if (!recording_) return;
  // The number of steps kept is the index of the next one: after steps 0 to 119 a press gets 120.
  // These never fall, as encodeReplay needs.
  current_.events.push_back({static_cast<std::uint32_t>(current_.frames.size()), std::move(name)});
}

void ReplaySession::samplePath(std::size_t step, Vec3 position) {
  if (!recording_ || step == 0 || step % kReplayPathStride != 0) return;
  // Step 3 fills path[0] and step 6 path[1]. Had step 3 been missed, step 6 would find size 0
  // where 1 is needed and be refused, not put in the wrong place.
  if (current_.path.size() != step / kReplayPathStride - 1) return;  // one sample a place, in order
  auto grid = [](float v) { return std::round(v / kReplayPathGrid) * kReplayPathGrid; };
  current_.path.push_back({grid(position.x), grid(position.y), grid(position.z)});
}

std::optional<Replay> ReplaySession::finishMatch(const ReplayResult& result) {
  if (playback_) {
    if (playbackStarted_ && !playbackResult_) playbackResult_ = result;
    return std::nullopt;
  }
  if (!recording_) return std::nullopt;
  recording_ = false;
  current_.result = result;
  lastFinished_ = std::move(current_);
  current_ = Replay{};
  return lastFinished_;
}

void ReplaySession::abandonMatch() {
  recording_ = false;
  current_ = Replay{};
}

void ReplaySession::play(Replay replay, std::function<void(const std::string&)> onEvent) {
  abandonMatch();
  playback_ = std::move(replay);
  onEvent_ = std::move(onEvent);
  playbackStarted_ = false;
  next_ = nextEvent_ = 0;
  playbackResult_.reset();
  playbackError_.clear();
  keysDown_.clear();
}

void ReplaySession::stop() {
  playback_.reset();
  onEvent_ = nullptr;
  playbackStarted_ = false;
  next_ = nextEvent_ = 0;
  playbackResult_.reset();
  playbackError_.clear();
  keysDown_.clear();
}

bool ReplaySession::playbackOver() const { return playback_ && next_ >= playback_->frames.size(); }

// The presses recorded before this step, before its clock is read: a pause freezes this very step.
void ReplaySession::onFrameStart(Engine&) {
  if (!playback_ || !playbackStarted_) return;
  const auto& events = playback_->events;
  // next_ is the step onInput feeds next. Presses of one step run together, in order, and those
  // after the last step still run.
  while (nextEvent_ < events.size() && events[nextEvent_].beforeFrame <= next_) {
    const std::string name = events[nextEvent_++].name;
    if (name.starts_with(kKeyDown))
      keysDown_.insert(name.substr(kKeyDown.size()));
    else if (name.starts_with(kKeyUp))
      keysDown_.erase(name.substr(kKeyUp.size()));
    else if (onEvent_)
      onEvent_(name);
  }
}

namespace {

// A finger is read in whole pixels of the screen (far finer than a fingertip): a drag is then
// the same few moves step after step, and its replay small. What it moved is what its whole
// positions moved.
void wholePixels(std::vector<Touch>& touches) {
  for (Touch& t : touches) {
    // Taken before the position is rounded. Position 100.6 with a move of 2.3 came from 98.3, so
    // it becomes 101 with a move of 3 from 98; rounding the move alone would give 2.
    const Vec2 from{std::round(t.position.x - t.deltaPosition.x), std::round(t.position.y - t.deltaPosition.y)};
    t.position = {std::round(t.position.x), std::round(t.position.y)};
    t.deltaPosition = t.position - from;
  }
}

}  // namespace

void ReplaySession::onInput(Engine&) {
  InputState& s = input_.state();
  // The live state itself is rounded, not just the copy kept, so what is read after this is what a
  // playback will feed.
  if (!playback_) wholePixels(s.touches);
  if (playback_) {
    // Only what was recorded steers: a key or a pad held while a run is watched does not.
    s.keysHeld.clear(), s.keysPressed.clear(), s.keysReleased.clear();
    s.keysHeld.insert(keysDown_.begin(), keysDown_.end());
    s.gamepad = GamepadState{};
    s.screenSize = playback_->info.screenSize;
    if (!playbackStarted_ || next_ >= playback_->frames.size()) return;
    const ReplayInput& in = playback_->frames[next_++];
    s.acceleration = in.acceleration;
    s.touches = in.touches;
    return;
  }
  if (!recording_) return;
  for (const std::string& k : recordedKeys_) {
    const bool down = s.key(k);
    if (down == (keysDown_.count(k) > 0)) continue;
    if (down)
      keysDown_.insert(k);
    else
      keysDown_.erase(k);
    // Added before this step's frame, so it carries this step's index; after the push, the key
    // would change one step late in playback.
    event(std::string(down ? kKeyDown : kKeyUp) + k);
  }
  current_.frames.push_back({s.acceleration, s.touches});
}

}  // namespace tw
