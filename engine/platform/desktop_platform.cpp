// Platform services on a Linux desktop.
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "engine/platform/detail/desktop_platform.h"
#include "engine/render/render.h"

extern char** environ;

namespace tw::platform {

DesktopPlatform::DesktopPlatform(Engine& engine, SDL_Window* window, UiRenderer* ui)
    : engine_(engine), window_(window), ui_(ui) {}

DesktopPlatform::~DesktopPlatform() {
  setScreenAwake(false);
  reapFinishedChildren();
}

void DesktopPlatform::setScreenAwake(bool keepAwake) {
  awake_ = keepAwake;
  if (keepAwake) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

std::string DesktopPlatform::systemLanguage() const {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string code;
    for (SDL_Locale* l = locales; l->language && code.empty(); ++l) code = languageFromLocale(l->language);
    SDL_free(locales);
    if (!code.empty()) return code;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var))
      if (std::string code = languageFromLocale(v); !code.empty()) return code;
  return "en";
}

bool DesktopPlatform::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    engine_.log().line("address refused: " + url);
    return false;
  }
  // The address goes to the browser launcher as one argument: no shell ever reads it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); err != 0) {
    engine_.log().line("cannot start xdg-open: " + std::string(std::strerror(err)));
    return false;
  }
  children_.push_back(pid);
  return true;
}

void DesktopPlatform::shareText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    engine_.log().line(std::string("clipboard: ") + SDL_GetError());
    return;
  }
  if (ui_) ui_->showNotice(ui_->noticeText("copied", systemLanguage()));
}

Vec2 DesktopPlatform::screenSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

ScreenOrientation DesktopPlatform::orientation() const {
  Vec2 s = screenSize();
  return s.x > s.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void DesktopPlatform::writePendingScreenshots() {
  if (pendingShots_.empty()) return;
  Vec2 size = screenSize();
  for (auto& path : pendingShots_) {
    std::string error;
    if (!saveFramebufferPng(path, static_cast<int>(size.x), static_cast<int>(size.y), &error)) {
      engine_.log().line(error);
      shotErrors_.push_back(error);
    }
  }
  pendingShots_.clear();
}

void DesktopPlatform::reapFinishedChildren() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;  // finished, or not ours any more
  });
}

}  // namespace tw::platform
