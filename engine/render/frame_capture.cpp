// Reading the finished frame back: for screenshots and for tests that look at pixels.
#include <cstring>

#include <stb_image_write.h>

#include "engine/render/detail/gl.h"
#include "engine/render/render.h"

namespace tw {

std::vector<std::uint8_t> readFramebuffer(int widthPx, int heightPx) {
  const std::size_t row = static_cast<std::size_t>(widthPx) * 4;
  std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(heightPx));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  // GL hands rows over bottom first; pictures list the top row first.
  std::vector<std::uint8_t> topDown(bottomUp.size());
  for (int y = 0; y < heightPx; ++y)
    std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                &bottomUp[static_cast<std::size_t>(heightPx - 1 - y) * row], row);
  // The frame is opaque whatever alpha the blending left behind.
  for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  return topDown;
}

bool saveFramebufferPng(const std::filesystem::path& path, int widthPx, int heightPx, std::string* error) {
  std::vector<std::uint8_t> pixels = readFramebuffer(widthPx, heightPx);
  if (!stbi_write_png(path.string().c_str(), widthPx, heightPx, 4, pixels.data(), widthPx * 4)) {
    if (error) *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace tw
