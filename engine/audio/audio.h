#pragma once
// Sound: short effects played once (a click, a coin, the victory), with a volume and a mute.
// The game asks for a sound by name; assets/sounds/sounds.json says which WAV file each name
// plays. Without an output device (headless runs, tests, a machine with no sound) the service
// works the same and keeps a record of what played, which tests and scripts read.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace tw {

class Audio {
 public:
  using LogFn = std::function<void(const std::string&)>;
  explicit Audio(LogFn log = {});
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Reads the sound table of an assets folder; the files are decoded when first played.
  void load(const std::filesystem::path& assets);
  // The default output device (SDL audio). False with the reason when there is none; the
  // service then goes on recording only.
  bool openDevice(std::string& error);
  void closeDevice();
  bool deviceOpen() const;

  // Plays the named sound once, over whatever is playing. Muted or at volume 0 nothing plays.
  // A name the table does not know is logged once and otherwise ignored.
  void play(std::string_view name);
  void setVolume(float volume);  // 0..1
  float volume() const;
  void setMuted(bool muted);
  bool muted() const;
  // The names played so far, oldest first.
  const std::vector<std::string>& played() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A sound on an object: plays when asked, and with `playOnEnable` each time the object is
// switched on again (the victory fanfare) — not when it first wakes with the scene.
class AudioSource : public ComponentOf<AudioSource, Behaviour> {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";
  std::string sound;  // a name of the sound table
  bool playOnEnable = false;

  void play();
  void awake() override { waking_ = true; }
  void onEnable() override;
  void describe(Fields& f) override;

 private:
  bool waking_ = false;
};

void registerAudio(Engine& engine);

}  // namespace tw
