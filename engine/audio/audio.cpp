// The sound table, the record of what played, and the mixing of the voices that play at once.
#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <SDL.h>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/fields.h"

namespace tw {
namespace {

constexpr int kRate = 44100;
constexpr std::size_t kMostVoices = 16;  // a burst of clicks never piles up without end

// A clip being played. `samples` points into Impl::clips, where entries are never removed and a
// std::map keeps their addresses, so it stays valid as others are added. `at` is the next sample
// to mix.
struct Voice {
  const std::vector<float>* samples;
  std::size_t at = 0;
};

}  // namespace

struct Audio::Impl {
  LogFn log;
  std::filesystem::path assets;
  std::map<std::string, std::string, std::less<>> table;  // name -> file
  std::map<std::string, std::vector<float>, std::less<>> clips;
  // Unknown names already logged, so that a sound asked for every frame gives one line.
  std::set<std::string, std::less<>> complained;
  std::vector<std::string> played;
  float volume = 1;
  bool muted = false;
  SDL_AudioDeviceID device = 0;
  bool sdlAudioStarted = false;
  // Guards `voices`, and the writes of `volume` and `muted`, against that thread.
  std::mutex voicesLock;  // the device's callback runs on its own thread
  std::vector<Voice> voices;

  void say(const std::string& line) {
    if (log) log(line);
  }

  // Gives the decoded samples of a sound, loading them at the first request. Null means the table
  // has no such name. A file that fails to load or convert is kept as an empty clip, so it is not
  // tried again.
  const std::vector<float>* clip(std::string_view name) {
    if (auto it = clips.find(name); it != clips.end()) return &it->second;
    auto file = table.find(name);
    if (file == table.end()) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    std::vector<float> samples;
    if (!SDL_LoadWAV((assets / file->second).string().c_str(), &spec, &data, &length)) {
      say("sound " + std::string(name) + ": " + SDL_GetError());
    } else {
      // Every clip is turned into mono floats at the device's rate once.
      SDL_AudioCVT cvt;
      if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 1, kRate) >= 0) {
        // SDL converts in place, so the buffer needs room for the largest stage: 1000 bytes of
        // 16-bit mono at 44100 Hz are 500 samples and become 2000 bytes of floats.
        std::vector<Uint8> buffer(static_cast<std::size_t>(length) *
                                  static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::copy(data, data + length, buffer.begin());
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
          // Without a conversion SDL leaves len_cvt unset for this purpose, and the loaded length
          // is already the right one.
          int bytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
          samples.resize(static_cast<std::size_t>(bytes) / sizeof(float));
          std::copy_n(reinterpret_cast<const float*>(buffer.data()), samples.size(), samples.data());
        }
      }
      SDL_FreeWAV(data);
    }
    return &(clips[std::string(name)] = std::move(samples));
  }

  // The device's callback, run on SDL's audio thread with the Impl as `self`. It adds up the
  // voices into `stream`, moves each one on and drops those that ended.
  static void mix(void* self, Uint8* stream, int len) {
    auto& a = *static_cast<Impl*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    const std::size_t n = static_cast<std::size_t>(len) / sizeof(float);
    // SDL does not clear the buffer beforehand, and the voices are added to what is there; with no
    // voices this is the silence.
    std::fill(out, out + n, 0.f);
    std::lock_guard<std::mutex> hold(a.voicesLock);
    // Muting sets the gain to 0 but voices still advance, so a sound unmuted halfway goes on from
    // where it would have been.
    const float gain = a.muted ? 0.f : a.volume;
    for (Voice& v : a.voices) {
      // With 1024 samples wanted, a clip of 1500 gives 1024 in the first call and 476 in the
      // second, then is removed.
      const std::size_t take = std::min(n, v.samples->size() - v.at);
      for (std::size_t i = 0; i < take; ++i) out[i] += (*v.samples)[v.at + i] * gain;
      v.at += take;
    }
    std::erase_if(a.voices, [](const Voice& v) { return v.at >= v.samples->size(); });
    // Voices together can pass full scale: two at 0.8 make 1.6, cut to 1.
    for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
  }
};

Audio::Audio(LogFn log) : impl_(std::make_unique<Impl>()) { impl_->log = std::move(log); }
// The device must close before impl_ is freed, since its callback holds a raw pointer to it.
Audio::~Audio() { closeDevice(); }

// Adds the table's entries to those already there, replacing equal names. A missing or broken
// table is logged, not thrown, and entries whose value is not text are skipped.
void Audio::load(const std::filesystem::path& assets) {
  impl_->assets = assets;
  std::ifstream in(assets / "sounds" / "sounds.json");
  if (!in) {
    impl_->say("sounds: no sound table in " + (assets / "sounds").string());
    return;
  }
  try {
    auto doc = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    for (auto& [name, file] : doc.items())
      if (file.is_string()) impl_->table[name] = file.get<std::string>();
  } catch (const std::exception& e) {
    impl_->say(std::string("sounds: the sound table cannot be read: ") + e.what());
  }
}

// Calling it again with a device open does nothing and succeeds.
bool Audio::openDevice(std::string& error) {
  if (impl_->device) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Set before the device is opened, so that closeDevice() also shuts the subsystem down when the
  // opening fails.
  impl_->sdlAudioStarted = true;
  SDL_AudioSpec want{}, have{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Impl::mix;
  want.userdata = impl_.get();
  // The 0 for allowed changes makes SDL convert to the hardware's format itself, so mix() can
  // count on mono floats at kRate.
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!impl_->device) {
    error = SDL_GetError();
    closeDevice();
    return false;
  }
  // SDL opens devices paused; the callback starts running from here.
  SDL_PauseAudioDevice(impl_->device, 0);
  return true;
}

// Can be called at any time, also twice or after a failed opening. The device closes first, which
// ends the callback, so the voices can be cleared without the lock.
void Audio::closeDevice() {
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  impl_->device = 0;
  impl_->voices.clear();
  if (impl_->sdlAudioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  impl_->sdlAudioStarted = false;
}

bool Audio::deviceOpen() const { return impl_->device != 0; }

void Audio::play(std::string_view name) {
  // Comes before everything else: while silent, a sound is neither recorded nor checked against
  // the table.
  if (impl_->muted || impl_->volume <= 0) return;
  if (!impl_->table.count(name)) {
    if (impl_->complained.insert(std::string(name)).second) impl_->say("sounds: no sound named " + std::string(name));
    return;
  }
  // Recorded before the device is looked at, so runs without sound keep the same record.
  impl_->played.emplace_back(name);
  if (!impl_->device) return;
  // Decoding happens before the lock is taken, so reading a file does not hold up the audio
  // callback.
  const std::vector<float>* samples = impl_->clip(name);
  if (!samples || samples->empty()) return;
  std::lock_guard<std::mutex> hold(impl_->voicesLock);
  // At the limit the voice that started first is cut off to make room for the new one.
  if (impl_->voices.size() >= kMostVoices) impl_->voices.erase(impl_->voices.begin());
  impl_->voices.push_back({samples, 0});
}

void Audio::setVolume(float volume) {
  // The callback reads the volume under the same lock, so one buffer is mixed with a single gain.
  std::lock_guard<std::mutex> hold(impl_->voicesLock);
  impl_->volume = std::clamp(volume, 0.f, 1.f);
}
float Audio::volume() const { return impl_->volume; }
void Audio::setMuted(bool muted) {
  std::lock_guard<std::mutex> hold(impl_->voicesLock);
  impl_->muted = muted;
}
bool Audio::muted() const { return impl_->muted; }
const std::vector<std::string>& Audio::played() const { return impl_->played; }

void AudioSource::play() {
  // Without an Audio service in the engine the request is dropped silently.
  if (auto* audio = engine().service<Audio>()) audio->play(sound);
}

// awake() sets waking_, so the enabling that follows it stays silent and clears the flag; later
// ones play if playOnEnable is set.
void AudioSource::onEnable() {
  if (playOnEnable && !waking_) play();
  waking_ = false;
}

void AudioSource::describe(Fields& f) {
  f.field("sound", sound);
  f.field("playOnEnable", playOnEnable);
  f.operation("play", [this] { play(); });
}

void registerAudio(Engine& engine) { engine.components().add<AudioSource>(); }

}  // namespace tw
