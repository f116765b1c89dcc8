// The platform of a game running without a window.
#include <stb_image_write.h>

#include "engine/platform/headless.h"

namespace tw {

HeadlessPlatform::HeadlessPlatform(Engine& engine, std::string language, Vec2 screen)
    : engine_(engine), language_(std::move(language)), screen_(screen) {}

bool HeadlessPlatform::openUrl(const std::string& url) {
  if (!isOpenableUrl(url)) {
    engine_.log().line("address refused: " + url);
    return false;
  }
  urls_.push_back(url);
  return true;
}

void HeadlessPlatform::shareText(const std::string& text) { shared_.push_back(text); }

ScreenOrientation HeadlessPlatform::orientation() const {
  return screen_.x > screen_.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void HeadlessPlatform::captureScreenshot(const std::filesystem::path& png) {
  // No pixels without a window: a small sky-blue picture stands in, so files and names can be
  // checked all the same.
  constexpr int w = 9, h = 16;
  unsigned char pixels[w * h * 3];
  for (int i = 0; i < w * h; ++i) {
    pixels[i * 3] = 0x8c;
    pixels[i * 3 + 1] = 0xc4;
    pixels[i * 3 + 2] = 0xf2;
  }
  if (!stbi_write_png(png.string().c_str(), w, h, 3, pixels, w * 3)) engine_.log().line("cannot write " + png.string());
  screenshots_.push_back(png);
}

}  // namespace tw
