// Platform services in a browser page (emscripten): the browser runs the frame loop, the
// accelerometer is the page's device motion, the saved game is written through to IndexedDB
// after each save, and the page opens addresses, shares texts and tells the language.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <SDL.h>

#include "engine/platform/detail/web_text_entry.h"
#include "engine/platform/detail/window_platform.h"
#include "engine/render/render.h"
#include "engine/store/store.h"

namespace tw::platform {
namespace {

// clang-format off
// How far the screen is turned from the device's natural orientation, counter-clockwise in
// degrees (older Safari says it as window.orientation, -90 for 270); 0 when the page does not say.
// JavaScript inside: clang-format would split its operators (=== into == =).
// clang-format off
EM_JS(int, pageScreenAngle, (), {
  if (screen.orientation && typeof screen.orientation.angle === "number") return screen.orientation.angle;
  return typeof window.orientation === "number" ? window.orientation : 0;
});
// The orientation type as 0..3 (portrait, its upside down, landscape primary, secondary);
// -1 when the page does not say.
EM_JS(int, pageOrientation, (), {
  var types = ["portrait-primary", "portrait-secondary", "landscape-primary", "landscape-secondary"];
  return screen.orientation ? types.indexOf(screen.orientation.type) : -1;
});
EM_JS(char*, pageLanguage, (), {
  var s = navigator.language || "";
  var n = lengthBytesUTF8(s) + 1;
  var p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
EM_JS(void, pageOpen, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});
// 1 when the text went to the share sheet, 0 when it went to the clipboard.
EM_JS(int, pageShare, (const char* text), {
  var t = UTF8ToString(text);
  if (navigator.share) {
    navigator.share({text: t}).catch(function () {});
    return 1;
  }
  if (navigator.clipboard) navigator.clipboard.writeText(t).catch(function () {});
  return 0;
});
EM_JS(void, pageKeepAwake, (int on), {
  if (!navigator.wakeLock) return;
  if (on && !Module.tiltwayWakeLock) {
    navigator.wakeLock.request("screen").then(function (l) { Module.tiltwayWakeLock = l; }).catch(function () {});
  } else if (!on && Module.tiltwayWakeLock) {
    Module.tiltwayWakeLock.release();
    Module.tiltwayWakeLock = null;
  }
});
// The page's safe-area insets (env(safe-area-inset-*): a notch, rounded corners, the home bar) in
// CSS pixels, into four floats: left, top, right, bottom. A fixed probe element carries them as
// its padding; they are read again when the page's shape changes, not every frame.
EM_JS(void, pageSafeArea, (float* out), {
  var m = Module.tiltwaySafeArea;
  if (!m) {
    m = Module.tiltwaySafeArea = {probe: document.createElement("div"), values: null};
    m.probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;" +
        "padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)";
    document.body.appendChild(m.probe);
    var again = function () { m.values = null; };
    window.addEventListener("resize", again);
    window.addEventListener("orientationchange", again);
  }
  if (!m.values) {
    var cs = getComputedStyle(m.probe);
    m.values = [cs.paddingLeft, cs.paddingTop, cs.paddingRight, cs.paddingBottom].map(function (v) { return parseFloat(v) || 0; });
  }
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = m.values[i];
});
EM_JS(void, pageWriteSavedGame, (), { Module.tiltwayWriteSavedGame(); });
// The game's frames stopped: the page shows its cover, or the notice that play moved to
// another tab (web_one_tab.js).
EM_JS(void, pageClosed, (), {
  if (Module.tiltwayOneTab.closed()) return;
  if (Module.tiltwayClosed) Module.tiltwayClosed();
});
// What the page asks of the running game (`link`): stop (play moves to another tab), and save
// now when the page is hidden or goes away (a phone may end a hidden page without a word).
EM_JS(void, pageLinkStart, (void* link), {
  Module.tiltwayStopGame = function () { Module.ccall("tiltway_page_stop", null, ["number"], [link]); };
  var flush = function () { Module.ccall("tiltway_page_flush", null, ["number"], [link]); };
  Module.tiltwayAway = 0;
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState !== "hidden") return;
    Module.tiltwayAway++;
    flush();
  });
  window.addEventListener("pagehide", flush);
  // A phone held upright shows the notice to turn it (index.html), over the game.
  var upright = matchMedia("(orientation: portrait) and (pointer: coarse)");
  var turned = function () { if (upright.matches) Module.tiltwayAway++; };
  if (upright.addEventListener) upright.addEventListener("change", turned); else upright.addListener(turned);
  Module.tiltwayOneTab.running(true);
});
EM_JS(int, pageAwayCount, (), { return Module.tiltwayAway | 0; });
// clang-format on
// clang-format on

EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void* user) {
  // A browser without the sensor sends no values: they arrive as NaN, or as nulls read as 0
  // (emscripten 3.1.6 leaves supportedFields unset, so the values themselves tell). A phone
  // always feels gravity, so a reading of nothing at all is no reading.
  const Vec3 reading(static_cast<float>(e->accelerationIncludingGravityX),
                     static_cast<float>(e->accelerationIncludingGravityY),
                     static_cast<float>(e->accelerationIncludingGravityZ));
  if (!std::isfinite(reading.x) || !std::isfinite(reading.y) || !std::isfinite(reading.z) || reading == Vec3(0))
    return EM_FALSE;
  static_cast<SdlInput*>(user)->setAccelerometerReading(accelerationFromDeviceMotion(reading, pageScreenAngle()));
  return EM_FALSE;
}

// The running game as the page sees it.
class PageLink {
 public:
  explicit PageLink(Engine& engine) : engine_(engine) { pageLinkStart(this); }

  // After each save: the saved game goes to the browser at once, in the same task.
  void writeSavesThrough() {
    const SettingsStore* store = engine_.service<SettingsStore>();
    if (!store || store->commits() == savesWritten_) return;
    savesWritten_ = store->commits();
    pageWriteSavedGame();
  }
  void flush() {
    if (stopped_) return;
    if (auto* store = engine_.service<SettingsStore>()) store->save();
    writeSavesThrough();
  }
  void onStop(std::function<void()> stop) { stop_ = std::move(stop); }
  void stop() {
    if (!stopped_ && stop_) stop_();
  }
  void stopped() { stopped_ = true; }

 private:
  Engine& engine_;
  std::size_t savesWritten_ = 0;  // the store's saves already written through to the browser
  std::function<void()> stop_;
  bool stopped_ = false;
};

}  // namespace

struct WindowPlatform::Native {
  std::unique_ptr<PageLink> page;
  std::unique_ptr<WebTextEntry> textEntry;
};

WindowPlatform::WindowPlatform(Engine& engine, SDL_Window* window, UiRenderer* ui, SdlInput& input)
    : engine_(engine), window_(window), ui_(ui), native_(std::make_unique<Native>()) {
  emscripten_set_devicemotion_callback(&input, EM_FALSE, &onMotion);
  native_->page = std::make_unique<PageLink>(engine_);
  if (ui_) native_->textEntry = std::make_unique<WebTextEntry>(*ui_);
}

WindowPlatform::~WindowPlatform() {
  emscripten_set_devicemotion_callback(nullptr, EM_FALSE, nullptr);
  setScreenAwake(false);
  afterFrame();
}

bool WindowPlatform::startVideo(std::string& error) {
  // Keys go to the game only while its canvas has the focus: the page's text input gets them
  // whole (SDL would otherwise take every key of the page and keep backspace from it).
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
  if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
  error = "the page has no canvas to draw on [" + std::string(SDL_GetError()) + "]";
  return false;
}

void WindowPlatform::askForContext(bool) {  // a page has only WebGL 2: OpenGL ES 3.0
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

int WindowPlatform::runFrames(std::function<bool()> frame) {
  static std::function<void()> each;  // the one frame loop of the page, kept while it runs
  // Quitting a page: the saved game goes to the browser and the page shows its cover again
  // (or, when play moved to another tab, says so; that tab may be in front and this one get
  // no frames, so the page can stop the game between frames too).
  native_->page->onStop([this] {
    emscripten_cancel_main_loop();
    if (auto* store = engine_.service<SettingsStore>()) store->save();
    afterFrame();
    native_->page->stopped();
    pageClosed();
  });
  each = [this, frame = std::move(frame)] {
    if (!frame()) native_->page->stop();
  };
  // Frames come with the display's (requestAnimationFrame); main() does not return from here,
  // so what it holds stays alive.
  emscripten_set_main_loop([] { each(); }, 0, 1);
  return 0;
}

void WindowPlatform::setScreenAwake(bool keepAwake) {
  awake_ = keepAwake;
  pageKeepAwake(keepAwake ? 1 : 0);
}

std::string WindowPlatform::systemLanguage() const {
  char* raw = pageLanguage();
  std::string code = languageFromLocale(raw);
  std::free(raw);
  return code.empty() ? "en" : code;
}

bool WindowPlatform::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    engine_.log().line("address refused: " + url);
    return false;
  }
  pageOpen(url.c_str());
  return true;
}

void WindowPlatform::shareText(const std::string& text) {
  if (!pageShare(text.c_str()) && ui_) ui_->showNotice(ui_->noticeText("copied", systemLanguage()));
}

void WindowPlatform::showNotice(const std::string& text) {
  if (ui_) ui_->showNotice(text);
}

ScreenShape WindowPlatform::screenShape(Vec2 windowSize) const {
  float in[4] = {0, 0, 0, 0};
  pageSafeArea(in);
  ScreenShape s(windowSize);  // window units are CSS pixels
  s.insetLeft = in[0];
  s.insetTop = in[1];
  s.insetRight = in[2];
  s.insetBottom = in[3];
  return s;
}

ScreenOrientation WindowPlatform::orientation() const {
  switch (pageOrientation()) {
    case 0:
      return ScreenOrientation::Portrait;
    case 1:
      return ScreenOrientation::PortraitUpsideDown;
    case 2:
      return ScreenOrientation::LandscapeLeft;
    case 3:
      return ScreenOrientation::LandscapeRight;
    default:
      break;
  }
  Vec2 s = screenSize();
  return s.x > s.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

unsigned WindowPlatform::interruptions() const { return static_cast<unsigned>(pageAwayCount()); }

void WindowPlatform::afterFrame() {
  if (native_->textEntry) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    native_->textEntry->publish({static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))});
  }
  native_->page->writeSavesThrough();
}

}  // namespace tw::platform

extern "C" {
// The page's calls (pageLinkStart): `link` is the game they were started with.
EMSCRIPTEN_KEEPALIVE void tiltway_page_stop(void* link) { static_cast<tw::platform::PageLink*>(link)->stop(); }
EMSCRIPTEN_KEEPALIVE void tiltway_page_flush(void* link) { static_cast<tw::platform::PageLink*>(link)->flush(); }
}
