// The window, the GL context and the frame loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "engine/platform/app.h"
#include "engine/platform/detail/sanitizer_support.h"
#include "engine/platform/detail/window_platform.h"
#include "engine/render/render.h"

namespace tw {
namespace {

using Clock = std::chrono::steady_clock;

// Opens an SDL window with a GL context, hooks renderers, input and platform services into an
// engine, and drives it frame by frame. App forwards to Impl, which owns all of it and takes it
// apart in close(), both after a failed open and at the end. A frame drains SDL events into the UI
// and the input source, refreshes sizes, steps the engine, draws and swaps only if the picture
// changed or must be shown again, then sleeps off any time left. open() must succeed before frames
// are run or the accessors are used.
constexpr float kLongestFrame = 0.25f;  // a stall (window drag, breakpoint) is not a giant step

std::optional<UiKey> uiKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_TAB:
      return UiKey::Tab;
    case SDLK_LEFT:
      return UiKey::Left;
    case SDLK_RIGHT:
      return UiKey::Right;
    case SDLK_UP:
      return UiKey::Up;
    case SDLK_DOWN:
      return UiKey::Down;
    case SDLK_HOME:
      return UiKey::Home;
    case SDLK_END:
      return UiKey::End;
    case SDLK_DELETE:
      return UiKey::Delete;
    case SDLK_BACKSPACE:
      return UiKey::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return UiKey::Enter;
    case SDLK_ESCAPE:
      return UiKey::Escape;
    case SDLK_a:
      return UiKey::A;
    case SDLK_c:
      return UiKey::C;
    case SDLK_v:
      return UiKey::V;
    case SDLK_x:
      return UiKey::X;
    default:
      return std::nullopt;
  }
}

}  // namespace

struct App::Impl {
  Engine& engine;
  AppOptions options;
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiRenderer> ui;
  std::unique_ptr<SdlInput> input;
  std::unique_ptr<platform::WindowPlatform> platform;
  std::unique_ptr<Input> ownInput;
  Input* inputSystem = nullptr;
  InputSource* previousSource = nullptr;
  Platform* previousPlatform = nullptr;
  Clock::time_point lastFrame;
  bool firstFrame = true;
  FixedSteps fixedSteps{1.0 / 60, kLongestFrame};  // display frames into steps
  long stepsRun = 0;
  unsigned interruptionsSeen = 0;  // the platform's count of times the player was away
  // One frame at 60 Hz, kept when the display reports no refresh rate.
  Clock::duration refreshPeriod = std::chrono::microseconds(16667);
  bool quitting = false;
  // Starts true so that the first frame is drawn whatever the renderers report.
  bool mustPresent = true;  // the window system lost or resized the picture
  long presented = 0;

  Impl(Engine& e, AppOptions o) : engine(e), options(std::move(o)) {
    if (options.assets.empty()) options.assets = defaultAssetsDir();
    fixedSteps = FixedSteps(stepSeconds(), kLongestFrame);
  }

  bool open(std::string& error) {
    sdlStarted = platform::WindowPlatform::startVideo(error);
    if (!sdlStarted) return false;
    platform::WindowPlatform::askForContext(options.glEs);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    int w = options.width, h = options.height;
    if (options.portrait && w > h) std::swap(w, h);
    fitToDisplay(w, h);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
      error = "cannot open a window: " + std::string(SDL_GetError());
      return false;
    }
    gl = SDL_GL_CreateContext(window);
    if (!gl) {
      error =
          std::string(options.glEs ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
      return false;
    }
    SDL_GL_MakeCurrent(window, gl);
    platform::keepGraphicsDriversForLeakReports();
    SDL_GL_SetSwapInterval(options.uncapped ? 0 : 1);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0 && mode.refresh_rate > 0)
      refreshPeriod = std::chrono::microseconds(1000000 / mode.refresh_rate);

    try {
      RenderOptions ro{options.assets};
      renderer = std::make_unique<Renderer>(engine, ro);
      ui = std::make_unique<UiRenderer>(engine, ro);
    } catch (const std::exception& e) {
      error = e.what();
      return false;
    }
    ui->setClipboard(
        [] {
          char* text = SDL_GetClipboardText();
          std::string s = text ? text : "";
          SDL_free(text);
          return s;
        },
        [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
    input = std::make_unique<SdlInput>(SdlInputOptions{options.virtualSensors});
    platform = std::make_unique<platform::WindowPlatform>(engine, window, ui.get(), *input);

    // The frame loop draws, and only frames that differ from the one on screen.
    renderer->setDrawOnRender(false);
    ui->setDrawOnRender(false);
    engine.addSystem(*renderer);
    engine.addSystem(*ui);
    if ((inputSystem = engine.service<Input>())) {
      previousSource = inputSystem->source();
      inputSystem->setSource(input.get());
    } else {
      ownInput = std::make_unique<Input>(input.get());
      inputSystem = ownInput.get();
      engine.addSystem(*ownInput);
      engine.provide<Input>(ownInput.get());
    }
    previousPlatform = engine.service<Platform>();
    engine.provide<Platform>(platform.get());
    updateSizes();
    return true;
  }

  // A portrait phone screen is taller than many laptop screens: shrink, keeping the shape.
  static void fitToDisplay(int& w, int& h) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    float k = std::min({1.f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(w),
                        0.92f * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = static_cast<int>(static_cast<float>(w) * k);
    h = static_cast<int>(static_cast<float>(h) * k);
  }

  // Works on a half-opened app too, as each step checks what exists. The engine lets go of the
  // services and systems first, then the objects are destroyed, then the context, the window and
  // SDL.
  void close() {
    if (platform) engine.provide<Platform>(previousPlatform);
    if (ownInput) {
      engine.removeSystem(*ownInput);
      engine.provide<Input>(nullptr);
    } else if (inputSystem) {
      inputSystem->setSource(previousSource);
    }
    if (ui) engine.removeSystem(*ui);
    if (renderer) engine.removeSystem(*renderer);
    // The platform holds a raw pointer to the UI and its destructor calls SDL, so it goes before
    // both. The renderers go while the GL context still exists.
    platform.reset();
    ownInput.reset();
    input.reset();
    ui.reset();
    renderer.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_Quit();
    gl = nullptr;
    window = nullptr;
    sdlStarted = false;
  }

  void updateSizes() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    Vec2 windowSize(static_cast<float>(ww), static_cast<float>(wh)),
        pixels(static_cast<float>(pw), static_cast<float>(ph));
    renderer->setFramebufferSize(pw, ph);
    ScreenShape shape = platform->screenShape(windowSize);
    if (options.density > 0) shape.unitsPerPoint = options.density;
    if (options.safeInsets) {
      const auto& in = *options.safeInsets;
      shape.insetLeft = in[0] * shape.unitsPerPoint;
      shape.insetTop = in[1] * shape.unitsPerPoint;
      shape.insetRight = in[2] * shape.unitsPerPoint;
      shape.insetBottom = in[3] * shape.unitsPerPoint;
    }
    ui->setScreen(windowSize, pixels);
    ui->setScreenShape(shape);
    input->setScreen(windowSize, pixels, shape);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quitting = true;
        return;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) quitting = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          mustPresent = true;
        break;
      case SDL_MOUSEMOTION:
        ui->pointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          ui->pointerMove({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
          ui->pointerButton(e.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      case SDL_MOUSEWHEEL:
        ui->wheel(static_cast<float>(e.wheel.y));
        break;
      case SDL_TEXTINPUT:
        ui->text(e.text.text);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        SDL_Keymod mods = SDL_GetModState();
        ui->modifiers((mods & KMOD_CTRL) != 0, (mods & KMOD_SHIFT) != 0);
        if (auto k = uiKey(e.key.keysym.sym)) ui->key(*k, e.type == SDL_KEYDOWN);
        // Typing a name must not tilt the phone.
        if (ui->wantsKeyboard() && e.type == SDL_KEYDOWN) return;
        break;
      }
      default:
        break;
    }
    input->handleEvent(e);
  }

  // The game steps at a fixed real rate (one step stands for `stepSeconds()` of real time,
  // as in a headless run), so a match plays the same steps at 60, 90 or 120 Hz and on uneven
  // frames: a display frame runs the steps its time has made due (none on a fast display
  // now and then, several after a slow frame), then shows the picture that far between the
  // last two steps. `paced` false: exactly one step, whatever the time, and that step's picture
  // (a script's frame, a benchmark's, a screenshot's). `seconds`: the display frame's length,
  // or none to read it from the wall clock.
  float stepSeconds() const { return options.frameDelta > 0 ? options.frameDelta : 1.f / 60; }

  bool frame(bool paced, std::optional<double> seconds = std::nullopt) {
    Clock::time_point start = Clock::now();
    double dt =
        seconds ? *seconds : (firstFrame ? stepSeconds() : std::chrono::duration<double>(start - lastFrame).count());
    dt = std::clamp(dt, 0.0, static_cast<double>(kLongestFrame));
    lastFrame = start;
    firstFrame = false;

    // Back from away (a hidden page gets no frames): the time away is no step of a match,
    // which pauses in this frame.
    if (const unsigned away = platform->interruptions(); away != interruptionsSeen) {
      interruptionsSeen = away;
      dt = std::min(dt, static_cast<double>(stepSeconds()));
      fixedSteps.clear();
    }

    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    if (quitting) return false;
    updateSizes();
    int steps = 1;
    float blend = 1;
    // Frames of a set length (--frame-dt) stay one step each, as they always were.
    if (paced && options.frameDelta <= 0) {
      steps = fixedSteps.advance(dt);
      blend = fixedSteps.blend();
    }
    for (int i = 0; i < steps && !engine.quitRequested(); ++i) {
      input->setFrameDelta(stepSeconds());
      input->setTextFocus(ui->wantsKeyboard());
      engine.frame(stepSeconds());
      ++stepsRun;
    }
    renderer->setStepBlend(blend);
    // Before the first step there is no picture yet (a fast display's first frame runs none).
    if (stepsRun > 0 &&
        (mustPresent || platform->screenshotsPending() || renderer->pictureChanged() || ui->pictureChanged())) {
      renderer->draw();
      ui->draw();
      platform->writePendingScreenshots();
      SDL_GL_SwapWindow(window);
      mustPresent = false;
      ++presented;
    }
    platform->afterFrame();
    pace(start);
    return !engine.quitRequested();
  }

  // Where vsync holds the frame the swap already waited; otherwise sleep to the display rate.
  void pace(Clock::time_point start) const {
    if (options.uncapped) return;
    Clock::time_point due = start + refreshPeriod;
    // A frame that was not presented had no swap to wait in, so this sleep keeps an unchanged
    // picture from spinning the loop. Less than half a millisecond early is not worth a sleep.
    if (Clock::now() < due - std::chrono::microseconds(500)) std::this_thread::sleep_until(due);
  }
};

App::App(Engine& engine, AppOptions options) : impl_(std::make_unique<Impl>(engine, std::move(options))) {}

// After a failed open this is a second close(); the handles and flags were cleared by the first,
// so nothing is released twice.
App::~App() { impl_->close(); }

bool App::open(std::string& error) {
  if (impl_->open(error)) return true;
  impl_->close();
  return false;
}

int App::run() {
  return impl_->platform->runFrames([this] { return impl_->frame(true); });
}

bool App::frame() { return impl_->frame(false); }
bool App::displayFrame() { return impl_->frame(true); }
bool App::frameAfter(double seconds) { return impl_->frame(true, seconds); }
long App::stepsRun() const { return impl_->stepsRun; }

bool App::screenshot(const std::filesystem::path& png, std::string& error) {
  impl_->platform->takeScreenshotErrors();  // only this picture's outcome counts
  impl_->platform->captureScreenshot(png);
  impl_->frame(false);
  auto errors = impl_->platform->takeScreenshotErrors();
  if (errors.empty()) return true;
  error = errors.front();
  return false;
}

Platform& App::platform() { return *impl_->platform; }
Renderer& App::renderer() { return *impl_->renderer; }
UiRenderer& App::ui() { return *impl_->ui; }
SdlInput& App::input() { return *impl_->input; }

long App::presentedFrames() const { return impl_->presented; }

Vec2 App::framebufferSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

int runWindowed(Engine& engine, AppOptions options) {
  App app(engine, std::move(options));
  std::string error;
  if (!app.open(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return app.run();
}

}  // namespace tw
