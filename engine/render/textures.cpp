// Pictures for materials, sprites and widgets, plus the two the renderer makes itself: plain
// white (untextured surfaces) and a soft cloud (sprites without a picture).
#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb_image.h>

#include "engine/render/detail/gl.h"

namespace tw::render {
namespace {

void premultiply(unsigned char* rgba, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    unsigned char* p = rgba + i * 4;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((p[c] * p[3] + 127) / 255);
  }
}

// A cloud as a handful of overlapping round puffs, flat-bottomed, each lit from above so the
// heap has some volume, with a soft but definite edge.
std::vector<unsigned char> cloudPixels(int w, int h) {
  struct Puff {
    float x, y, r;
  };
  const Puff puffs[] = {{0.28f, 0.42f, 0.20f}, {0.45f, 0.55f, 0.26f}, {0.64f, 0.50f, 0.22f},
                        {0.78f, 0.40f, 0.16f}, {0.16f, 0.34f, 0.13f}, {0.52f, 0.35f, 0.22f}};
  std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 4));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);  // 0 at the bottom
      float density = 0, height = 0;
      for (const Puff& p : puffs) {
        float dx = (u - p.x) * 2.0f, dy = v - p.y;  // the texture is twice as wide as high
        float d = 1.0f - std::sqrt(dx * dx + dy * dy) / (p.r * 2.0f);
        if (d > density) {
          density = d;
          height = dy / (p.r * 2.0f);  // -1 at the puff's bottom .. 1 at its top
        }
      }
      float edge = std::clamp(density / 0.06f, 0.0f, 1.0f);
      float bottom = std::clamp((v - 0.2f) / 0.04f, 0.0f, 1.0f);
      float alpha = edge * edge * (3 - 2 * edge) * bottom;
      float shade = std::clamp(0.80f + 0.22f * (height * 0.5f + 0.5f) + 0.1f * (v - 0.4f), 0.0f, 1.0f);
      unsigned char* o = &px[static_cast<std::size_t>((y * w + x) * 4)];
      o[0] = o[1] = static_cast<unsigned char>(255 * shade);
      o[2] = static_cast<unsigned char>(255 * std::min(1.0f, shade + 0.03f));
      o[3] = static_cast<unsigned char>(255 * alpha);
    }
  }
  return px;
}

// The texels with any alpha, grown by a few texels so that the mipmaps' soft edges stay inside.
void findOpaqueBounds(Texture& t, const unsigned char* rgba) {
  int minX = t.width, minY = t.height, maxX = -1, maxY = -1;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4 +
               3]) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
  if (maxX < 0) return;  // nothing shows at all: keep the whole quad rather than a degenerate one
  constexpr int kMargin = 3;
  t.opaqueMin = {static_cast<float>(std::max(0, minX - kMargin)) / static_cast<float>(t.width),
                 static_cast<float>(std::max(0, minY - kMargin)) / static_cast<float>(t.height)};
  t.opaqueMax = {static_cast<float>(std::min(t.width, maxX + 1 + kMargin)) / static_cast<float>(t.width),
                 static_cast<float>(std::min(t.height, maxY + 1 + kMargin)) / static_cast<float>(t.height)};
}

}  // namespace

Texture uploadTexture(int width, int height, const unsigned char* rgba) {
  Texture t{0, width, height};
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return t;
}

TextureCache::TextureCache(std::filesystem::path assets, LogFn log, bool premultiplied)
    : assets_(std::move(assets)), log_(std::move(log)), premultiplied_(premultiplied) {
  const unsigned char whitePixel[4] = {255, 255, 255, 255};
  white_ = uploadTexture(1, 1, whitePixel);
}

const Texture& TextureCache::cloud() {
  if (!cloud_) {
    auto pixels = cloudPixels(512, 256);
    if (premultiplied_) premultiply(pixels.data(), pixels.size() / 4);
    cloud_ = uploadTexture(512, 256, pixels.data());
    findOpaqueBounds(*cloud_, pixels.data());
  }
  return *cloud_;
}

TextureCache::~TextureCache() {
  for (auto& [path, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_.id);
  if (cloud_) glDeleteTextures(1, &cloud_->id);
}

const Texture* TextureCache::get(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = textures_.find(path); it != textures_.end()) return &it->second;
  if (failed_.count(path)) return nullptr;
  std::string file = (assets_ / path).string();
  int w = 0, h = 0, channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    log_("texture " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read"));
    failed_[path] = true;
    return nullptr;
  }
  // Files list the top row first; GL wants the bottom row first.
  std::vector<unsigned char> flipped(static_cast<std::size_t>(w * h * 4));
  const std::size_t row = static_cast<std::size_t>(w * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[static_cast<std::size_t>(h - 1 - y) * row], pixels + static_cast<std::size_t>(y) * row, row);
  stbi_image_free(pixels);
  if (premultiplied_) premultiply(flipped.data(), flipped.size() / 4);
  Texture& t = textures_[path] = uploadTexture(w, h, flipped.data());
  findOpaqueBounds(t, flipped.data());
  return &t;
}

}  // namespace tw::render
