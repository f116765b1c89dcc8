// Platform services on a Linux desktop.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <SDL.h>

#include "engine/platform/detail/window_platform.h"
#include "engine/render/render.h"

// Implements the window's services on a desktop with SDL, environment variables and xdg-open.
// Starting video and choosing the context need no object, since both come before the window
// exists. Afterwards the frame loop and the services share one piece of state: each opened address
// leaves a child process id, which the per-frame cleanup collects.
extern char** environ;

namespace tw::platform {
namespace {

bool hasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

struct WindowPlatform::Native {
  std::vector<pid_t> children;  // browser launchers not yet reaped
};

WindowPlatform::WindowPlatform(Engine& engine, SDL_Window* window, UiRenderer* ui, SdlInput&)
    : engine_(engine), window_(window), ui_(ui), native_(std::make_unique<Native>()) {}

// Turns the desktop's screen saver back on whatever the game last asked for, then collects
// launchers that have already exited; one still running is not waited for.
WindowPlatform::~WindowPlatform() {
  setScreenAwake(false);
  afterFrame();
}

bool WindowPlatform::startVideo(std::string& error) {
  const std::string noDisplay = "no display found: run with --headless (or under xvfb-run)";
  // SDL would fall back to drawing offscreen; a player wants a window or a clear word.
  const bool askedForDriver = hasEnv("SDL_VIDEODRIVER");
  if (!askedForDriver && !hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) {
    error = noDisplay;
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_SENSOR) != 0) {
    error = noDisplay + " [" + SDL_GetError() + "]";
    return false;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // A set DISPLAY does not prove that a server answers: SDL may still have settled on a driver
  // without a screen, which is accepted only when SDL_VIDEODRIVER was set.
  if (!askedForDriver && (driver == "offscreen" || driver == "dummy")) {
    error = noDisplay;
    return false;
  }
  return true;
}

void WindowPlatform::askForContext(bool es) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
}

int WindowPlatform::runFrames(std::function<bool()> frame) {
  while (frame()) {}
  return 0;
}

void WindowPlatform::setScreenAwake(bool keepAwake) {
  awake_ = keepAwake;
  if (keepAwake)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

std::string WindowPlatform::systemLanguage() const {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string code;
    // SDL lists locales in order of preference and ends with an entry whose language is null; the
    // first usable code wins.
    for (SDL_Locale* l = locales; l->language && code.empty(); ++l) code = languageFromLocale(l->language);
    SDL_free(locales);
    if (!code.empty()) return code;
  }
  // LC_ALL outranks LC_MESSAGES, which outranks LANG; a variable that gives no usable code falls
  // through to the next.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var))
      if (std::string code = languageFromLocale(v); !code.empty()) return code;
  return "en";
}

bool WindowPlatform::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    engine_.log().line("address refused: " + url);
    return false;
  }
  // The address goes to the browser launcher as one argument: no shell ever reads it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror takes err, not errno. Success means
  // the launcher started, not that a page opened.
  if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); err != 0) {
    engine_.log().line("cannot start xdg-open: " + std::string(std::strerror(err)));
    return false;
  }
  native_->children.push_back(pid);
  return true;
}

void WindowPlatform::shareText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    engine_.log().line(std::string("clipboard: ") + SDL_GetError());
    return;
  }
  if (ui_) ui_->showNotice(ui_->noticeText("copied", systemLanguage()));
}

void WindowPlatform::showNotice(const std::string& text) {
  if (ui_) ui_->showNotice(text);
}

ScreenShape WindowPlatform::screenShape(Vec2 windowSize) const { return ScreenShape(windowSize); }

ScreenOrientation WindowPlatform::orientation() const {
  Vec2 s = screenSize();
  // Only the window's shape counts: 1280x720 is LandscapeLeft, and a square window is Portrait.
  return s.x > s.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

unsigned WindowPlatform::interruptions() const { return 0; }  // a desktop window plays on behind others

void WindowPlatform::afterFrame() {
  std::erase_if(native_->children, [](pid_t pid) {
    int status = 0;
    // WNOHANG returns 0 at once while the child runs, so the frame never stalls and the entry
    // stays. The pid of an exited child, or -1 on an error, drops it. Without this call finished
    // launchers would remain as zombies.
    return waitpid(pid, &status, WNOHANG) != 0;  // finished, or not ours any more
  });
}

}  // namespace tw::platform
