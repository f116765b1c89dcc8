#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/core.h"

namespace tw {

// Ads, provided as an engine service: engine.service<AdService>(). Every event is delivered on
// the game's thread, during a frame, never from inside the call that caused it; an ad object
// that is gone by then gets nothing.

struct AdReward {
  double amount = 0;
  std::string type;
};

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load() = 0;  // a default request
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;  // only a loaded ad shows; otherwise: failed to show

  std::function<void()> onLoaded;
  std::function<void(const std::string&)> onFailedToLoad;  // lets the game try again later
  std::function<void()> onOpening;
  std::function<void(const std::string&)> onFailedToShow;
  std::function<void(const AdReward&)> onEarnedReward;
  std::function<void()> onClosed;
};

enum class AdPosition { Bottom };

class BannerAd {
 public:
  virtual ~BannerAd() = default;
  virtual void load() = 0;     // shows once loaded
  virtual void destroy() = 0;  // gone from the screen; destroying twice does nothing
  virtual bool visible() const = 0;
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialize(std::function<void()> done) = 0;
  virtual std::unique_ptr<RewardedAd> makeRewarded(const std::string& unitId) = 0;
  virtual std::unique_ptr<BannerAd> makeBanner(const std::string& unitId, Vec2 size, AdPosition where) = 0;
};

// What the service does with the next requests: serve ads, have none to give, or fail to show.
enum class AdFill { Fill, NoFill, FailShow };
bool adFillFromName(std::string_view name, AdFill& out);  // "fill", "nofill", "fail-show"

// The game's own ads, no network. A rewarded "video" is the scene template "AnuncioCasa" put
// over everything: its "Cuenta" label counts the real seconds down (the setting
// "adVideoSeconds", 5 by default), the reward is earned at zero, then its "Cerrar" button
// shows and closes it. Game time stands still while the video is on screen, as a phone pauses
// a game behind a full-screen ad. A banner is the template "BannerCasa" at the bottom centre.
class LocalAdService : public AdService, public System {
 public:
  struct Script {          // the scripted twin's extras, for tests
    bool instant = false;  // no picture and no countdown: a show plays out on the next frame
    int rewardsPerShow = 1;
    bool rewardAfterClose = false;
  };
  explicit LocalAdService(Engine& engine);
  ~LocalAdService() override;

  void initialize(std::function<void()> done) override;
  std::unique_ptr<RewardedAd> makeRewarded(const std::string& unitId) override;
  std::unique_ptr<BannerAd> makeBanner(const std::string& unitId, Vec2 size, AdPosition where) override;
  void onAnimate(Engine&) override;

  void setFill(AdFill f) { fill_ = f; }
  AdFill fill() const { return fill_; }
  Script& script() { return script_; }
  float videoSeconds() const;
  bool playing() const;  // a rewarded ad is on screen
  void closePlaying();   // the close button, once it shows
  std::size_t bannersShown() const;
  std::size_t loadRequests() const { return loads_; }

  struct Ad;
  struct Banner;

 private:
  friend struct Ad;
  friend struct Banner;
  void post(const std::shared_ptr<const bool>& life, std::function<void()> fn);
  void play(Ad& ad);
  void finishPlaying();
  void holdGame();

  Engine& engine_;
  AdFill fill_ = AdFill::Fill;
  Script script_;
  std::vector<std::pair<std::weak_ptr<const bool>, std::function<void()>>> queue_;
  std::vector<Banner*> banners_;
  Ad* playing_ = nullptr;
  Handle<GameObject> overlay_;
  double playedFor_ = 0;
  float heldScale_ = 1;  // the game-time scale the game gets back when the video closes
  bool earned_ = false;
  std::size_t loads_ = 0;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace tw
