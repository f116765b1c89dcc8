#pragma once
// engine/replay: a match as the player played it. Every frame of a match (one fixed step of
// real time) keeps what the controllers read from the device: the accelerometer and the
// touches. The player's presses during the match (pause, a skill, a checkpoint) are events
// between two frames. With the match's settings and its random seed, the same steps build the
// same match again: a replay is the input, never the positions.
//
// The file: "TWRP", the format version, the payload's length, the payload, a CRC-32 of all
// before it. Frames are stored as runs of one input state, each state written once and named
// by its index after that, so a phone held still costs nothing and a tilt pattern little; a
// finger's drag is kept in whole pixels (what the game reads of a touch while it records), as
// the pixels it moved since the step before.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/input/input.h"

namespace tw {

// Bumped whenever what a replay means changes (its layout, or the simulation that plays it).
// Version 2 writes each step as its change from the one before; version 3 adds the ball's path.
// Files of versions 1 and 2 still read (with no path).
inline constexpr std::uint32_t kReplayFormatVersion = 3;
inline constexpr std::uint32_t kReplayOldestVersion = 1;
// Files larger than this are not replays of a match anyone played.
inline constexpr std::size_t kReplayMaxBytes = 4u << 20;

// What the match was: enough to build it again.
struct ReplayInfo {
  std::string mapCode;
  int track = 0;  // a campaign track, 0 for a code match
  int kind = 0;   // the game's kind of match (campaign, daily, a player's code)
  float ballSpeed = 1.5f;
  std::uint64_t seed = 0;         // the random numbers of the match start from it
  float frameSeconds = 1 / 60.f;  // real seconds one step stands for
  Vec2 screenSize{1280, 720};
  std::map<std::string, std::string> settings;  // the saved values the match plays with
};

// The ball's path is kept every kReplayPathStride steps of play, on a grid of kReplayPathGrid
// (in the track's own frame, so a ghost of the run can be set on a track turned otherwise).
inline constexpr std::size_t kReplayPathStride = 3;
inline constexpr float kReplayPathGrid = 0.01f;

// How it ended.
struct ReplayResult {
  bool finished = false;
  float time = 0;  // the match clock at the finish, seconds
  int coins = 0;
  std::uint64_t stateHash = 0;  // the match's state at the finish
};

// The input of one step, as the controllers read it.
struct ReplayInput {
  Vec3 acceleration{0, 0, -1};
  std::vector<Touch> touches;
  bool operator==(const ReplayInput&) const;
};

struct ReplayEvent {
  std::uint32_t beforeFrame = 0;  // it happened before this step ran
  std::string name;
};

struct Replay {
  std::uint32_t version = kReplayFormatVersion;
  ReplayInfo info;
  ReplayResult result;
  std::vector<ReplayInput> frames;
  std::vector<ReplayEvent> events;
  // Where the ball was: path[k] after step (k + 1) * kReplayPathStride of play (steps while the
  // match runs, not while it is paused), on the grid. Shown, never checked.
  std::vector<Vec3> path;
  // Seconds of play it holds.
  double seconds() const { return static_cast<double>(frames.size()) * info.frameSeconds; }
};

std::string encodeReplay(const Replay& replay);
// nullopt with `why` set for a damaged file, another game's file or another format version.
std::optional<Replay> decodeReplay(std::string_view bytes, std::string& why);

// A replay as text, to share as map codes are shared: "tiltway-replay:" and the file's bytes in
// URL-safe base64. Reading finds the text inside a longer message and checks it as a file.
inline constexpr std::string_view kReplayTextPrefix = "tiltway-replay:";
std::string replayToText(const Replay& replay);
std::optional<Replay> replayFromText(std::string_view text, std::string& why);

// Writes atomically (a temporary file beside it, then a rename), owner-only.
bool writeReplayFile(const std::filesystem::path& file, const Replay& replay, std::string& error);
enum class ReplayRead { Ok, Missing, Damaged };
ReplayRead readReplayFile(const std::filesystem::path& file, Replay& replay, std::string& why);
// Renames a damaged file to "<file>.corrupt-<UTC time>" (never deleted); the new name, or empty.
std::filesystem::path setReplayAside(const std::filesystem::path& file);

// The match state a replay checks at its finish: a 64-bit FNV-1a over raw bytes.
class StateHasher {
 public:
  void add(const void* data, std::size_t n);
  void add(float v) { add(&v, sizeof v); }
  void add(int v) { add(&v, sizeof v); }
  void add(Vec3 v) { add(&v, sizeof v); }
  void add(Quat q) { add(&q, sizeof q); }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

// The replay service of a running game (an engine service and a system that runs right after
// the input system). While a match is recorded it keeps each step's input; while one is played
// back it puts the recorded input in place of the device's at each step, and the recorded
// presses before the steps they came before.
class ReplaySession : public System {
 public:
  explicit ReplaySession(Input& input) : input_(input) {}

  // A match starts: records it, or, while a replay plays, checks it is the replay's match.
  // Returns the seed the match must use (a fresh one when recording).
  std::uint64_t beginMatch(ReplayInfo info, std::uint64_t freshSeed);
  // A press of the player during the match.
  void event(std::string name);
  // The keys that steer (held down, read each step) belong to a run's input: while recording,
  // each change of one of them is kept as a press before its step ("key+right", "key-right");
  // while playing back they read as the run held them, and no other key counts.
  void recordKeys(std::vector<std::string> keys) { recordedKeys_ = std::move(keys); }
  // Where the ball is after `step` steps of play (counted from 1); kept every kReplayPathStride.
  void samplePath(std::size_t step, Vec3 position);
  // The match ended with `result`: the recording, whole (nothing while playing back).
  std::optional<Replay> finishMatch(const ReplayResult& result);
  // The match was left or restarted: what was recorded goes.
  void abandonMatch();
  bool recording() const { return recording_; }
  // The last match recorded to its end, as finishMatch gave it.
  const std::optional<Replay>& lastFinished() const { return lastFinished_; }

  // Runs a game keeps for itself while it has no folder to keep them in (a headless run with no
  // data folder), by a name of the game's; they go with the game.
  void keep(const std::string& name, Replay replay) { kept_[name] = std::move(replay); }
  const Replay* kept(const std::string& name) const {
    auto it = kept_.find(name);
    return it == kept_.end() ? nullptr : &it->second;
  }

  // Playing back: from the next match start on, the replay's input replaces the device's.
  // `onEvent` runs each recorded press at its place.
  // The device's keys and gamepad read as untouched meanwhile, and the screen as the replay's.
  void play(Replay replay, std::function<void(const std::string&)> onEvent);
  // Ends a playback (watched to its end or left): the device's input counts again, and the next
  // match is recorded.
  void stop();
  bool playingBack() const { return playback_.has_value(); }
  bool playbackStarted() const { return playbackStarted_; }
  // Every recorded step has been fed.
  bool playbackOver() const;
  const std::optional<Replay>& playback() const { return playback_; }
  // What the played match ended with (set by finishMatch while playing back).
  const std::optional<ReplayResult>& playbackResult() const { return playbackResult_; }
  std::size_t stepsFed() const { return next_; }
  // Set when the played match differs from the replay's (another track, speed...).
  const std::string& playbackError() const { return playbackError_; }

  void onFrameStart(Engine& e) override;
  void onInput(Engine& e) override;

 private:
  Input& input_;
  bool recording_ = false;
  Replay current_;
  std::optional<Replay> playback_;
  std::optional<Replay> lastFinished_;
  std::map<std::string, Replay> kept_;
  std::function<void(const std::string&)> onEvent_;
  bool playbackStarted_ = false;
  std::size_t next_ = 0;       // the next step to feed
  std::size_t nextEvent_ = 0;  // the next press to run
  std::optional<ReplayResult> playbackResult_;
  std::string playbackError_;
  std::vector<std::string> recordedKeys_;
  // Recording: the steering keys as last kept; playing back: as the run holds them now.
  std::set<std::string> keysDown_;
};

}  // namespace tw
