// The game's own ads: house ads from scene templates, events queued and handed out during the
// frame, so a handler never runs inside the call that caused it.
#include <cmath>
#include <cstdlib>

#include "engine/platform/ads.h"
#include "engine/ui/ui.h"

namespace tw {

namespace {
constexpr float kVideoSecondsDefault = 5;
constexpr std::string_view kVideoTemplate = "AnuncioCasa", kBannerTemplate = "BannerCasa";

// A handler may drop the very ad it listens to (a new ad made when one closes): it runs from a
// copy, so nothing of the ad is touched once it has started.
template <class Fn, class... A>
void fire(const Fn& handler, const A&... args) {
  if (!handler) return;
  Fn copy = handler;
  copy(args...);
}
}  // namespace

bool adFillFromName(std::string_view name, AdFill& out) {
  if (name == "fill")
    out = AdFill::Fill;
  else if (name == "nofill")
    out = AdFill::NoFill;
  else if (name == "fail-show")
    out = AdFill::FailShow;
  else
    return false;
  return true;
}

struct LocalAdService::Ad : RewardedAd {
  Ad(LocalAdService& s, std::string id) : service(s), unitId(std::move(id)) {}
  ~Ad() override {
    if (service.playing_ == this) service.finishPlaying();
  }
  void load() override {
    ++service.loads_;
    const bool fills = service.fill_ != AdFill::NoFill;
    service.post(life, [this, fills] {
      loaded = fills;
      if (fills) fire(onLoaded);
      if (!fills) fire(onFailedToLoad, std::string("No fill"));
    });
  }
  bool isLoaded() const override { return loaded; }
  void show() override {
    if (!loaded || service.fill_ == AdFill::FailShow || service.playing_) {
      const std::string why = !loaded            ? "The ad is not loaded"
                              : service.playing_ ? "Another ad is showing"
                                                 : "The ad could not be shown";
      service.post(life, [this, why] { fire(onFailedToShow, why); });
      return;
    }
    loaded = false;  // one showing per load
    service.play(*this);
  }
  void earn() {
    for (int i = 0; i < std::max(1, service.script_.rewardsPerShow); ++i)
      service.post(life, [this] { fire(onEarnedReward, AdReward{1, "Reward"}); });
  }
  void close() {
    service.post(life, [this] { fire(onClosed); });
  }

  LocalAdService& service;
  std::string unitId;
  bool loaded = false;
  std::shared_ptr<const bool> life = std::make_shared<const bool>(true);
};

struct LocalAdService::Banner : BannerAd {
  Banner(LocalAdService& s, Vec2 sz) : service(s), size(sz) {}
  ~Banner() override { destroy(); }
  void load() override {
    if (service.fill_ == AdFill::NoFill) return;
    service.post(life, [this] { appear(); });
  }
  void appear() {
    if (picture) return;
    GameObject* tmpl = service.engine_.scene().findTemplate(kBannerTemplate);
    GameObject& o = tmpl ? service.engine_.scene().instantiate(*tmpl)
                         : service.engine_.scene().create(std::string(kBannerTemplate));
    RectLayout* r = o.getComponent<RectLayout>();
    if (!r) r = &o.addComponent<RectLayout>();
    r->anchor = r->pivot = {0.5f, 0, 0};  // bottom centre
    r->offset = {0, 0, 0};
    r->size = {size.x, size.y, 0};
    picture = &o;
    service.banners_.push_back(this);
  }
  void destroy() override {
    std::erase(service.banners_, this);
    if (picture) service.engine_.scene().destroy(*picture);
    picture.reset();
    life = std::make_shared<const bool>(true);  // a load still on its way comes to nothing
  }
  bool visible() const override { return static_cast<bool>(picture); }

  LocalAdService& service;
  Vec2 size;
  Handle<GameObject> picture;
  std::shared_ptr<const bool> life = std::make_shared<const bool>(true);
};

LocalAdService::LocalAdService(Engine& engine) : engine_(engine) {}

LocalAdService::~LocalAdService() {
  for (Banner* b : banners_) b->picture.reset();
}

void LocalAdService::initialize(std::function<void()> done) {
  if (done) post(nullptr, std::move(done));
}

std::unique_ptr<RewardedAd> LocalAdService::makeRewarded(const std::string& unitId) {
  return std::make_unique<Ad>(*this, unitId);
}

std::unique_ptr<BannerAd> LocalAdService::makeBanner(const std::string&, Vec2 size, AdPosition) {
  return std::make_unique<Banner>(*this, size);
}

void LocalAdService::post(const std::shared_ptr<const bool>& life, std::function<void()> fn) {
  queue_.emplace_back(life ? life : alive_, std::move(fn));
}

float LocalAdService::videoSeconds() const {
  const std::string v = engine_.config().get("adVideoSeconds");
  char* end = nullptr;
  const float s = v.empty() ? kVideoSecondsDefault : std::strtof(v.c_str(), &end);
  return (end && *end) || !(s > 0) ? kVideoSecondsDefault : s;
}

bool LocalAdService::playing() const { return playing_ != nullptr; }

std::size_t LocalAdService::bannersShown() const { return banners_.size(); }

void LocalAdService::play(Ad& ad) {
  post(ad.life, [&ad] { fire(ad.onOpening); });
  if (script_.instant) {
    if (!script_.rewardAfterClose) ad.earn();
    ad.close();
    if (script_.rewardAfterClose) ad.earn();
    return;
  }
  playing_ = &ad;
  playedFor_ = 0;
  earned_ = false;
  heldScale_ = engine_.time().timeScale;
  holdGame();
  if (GameObject* tmpl = engine_.scene().findTemplate(kVideoTemplate)) {
    GameObject& o = engine_.scene().instantiate(*tmpl);
    overlay_ = &o;
    if (GameObject* cerrar = o.findChild("Cerrar")) {
      cerrar->setActive(false);
      if (auto* b = cerrar->getComponent<Button>()) b->onClick.add([this] { closePlaying(); });
    }
  }
}

// The countdown runs on real time: a frozen match (the defeat panel) does not stop the video.
void LocalAdService::onAnimate(Engine& engine) {
  if (playing_ && !earned_) {
    playedFor_ += engine.time().unscaledDeltaTime;
    const float left = videoSeconds() - static_cast<float>(playedFor_);
    GameObject* cuenta = overlay_ ? overlay_->findChild("Cuenta") : nullptr;
    if (auto* l = cuenta ? cuenta->getComponent<Label>() : nullptr)
      l->text = std::to_string(static_cast<int>(std::ceil(std::max(0.f, left))));
    if (left <= 0) {
      earned_ = true;
      Ad* ad = playing_;
      if (script_.rewardAfterClose) {  // the twin's order: closed first, then the reward
        closePlaying();
        ad->earn();
      } else {
        ad->earn();
        GameObject* cerrar = overlay_ ? overlay_->findChild("Cerrar") : nullptr;
        if (cerrar)
          cerrar->setActive(true);
        else
          closePlaying();  // no picture, no button to wait for
      }
    }
  }
  auto due = std::move(queue_);
  queue_.clear();
  for (auto& [life, fn] : due)
    if (!life.expired()) fn();
  holdGame();
}

// As on a phone, where a full-screen ad pauses the game: game time stands still behind the
// video. Whatever game-time scale the game sets meanwhile (a reward that closes a frozen panel)
// is what it gets back when the video closes.
void LocalAdService::holdGame() {
  if (!playing_) return;
  float& scale = engine_.time().timeScale;
  if (scale != 0) heldScale_ = scale;
  scale = 0;
}

void LocalAdService::closePlaying() {
  if (!playing_ || !earned_) return;
  Ad* ad = playing_;
  finishPlaying();
  ad->close();
}

void LocalAdService::finishPlaying() {
  if (playing_) engine_.time().timeScale = heldScale_;
  playing_ = nullptr;
  if (overlay_) engine_.scene().destroy(*overlay_);
  overlay_.reset();
}

}  // namespace tw
