// The widget layer's fonts, added to an ImGui font atlas: the window's (drawn on the GPU) and
// the text measure's (kept on the CPU) are built by this one piece, so they measure alike.
#include <cstdint>

#include <imgui_impl_opengl3.h>

#include "engine/render/detail/ui_draw.h"

namespace tw::render {
namespace {

ImFont* loadFont(ImFontAtlas& atlas, const std::filesystem::path& file, float pixels, Log& log, bool& fromFiles) {
  ImFontConfig config;
  config.OversampleH = 1;
  config.OversampleV = 1;
  config.PixelSnapH = false;
  if (std::filesystem::exists(file))
    if (ImFont* f = atlas.AddFontFromFileTTF(file.string().c_str(), pixels, &config, gameGlyphRanges())) return f;
  log.line("font " + file.string() + " not found: widgets use the built-in font");
  fromFiles = false;
  config.SizePixels = pixels;
  return atlas.AddFontDefault(&config);
}

}  // namespace

Fonts loadFonts(ImFontAtlas& atlas, const WidgetLook& look, Log& log) {
  Fonts f;
  f.bold = loadFont(atlas, look.fontBold, look.fontBakePixels, log, f.fromFiles);
  f.regular = loadFont(atlas, look.fontRegular, look.fontBakePixels * 0.75f, log, f.fromFiles);
  return f;
}

GLuint createWidgetDeviceObjects([[maybe_unused]] ImGuiIO& io) {
#ifdef __EMSCRIPTEN__
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  return 0;
#else
  // The backend always makes a font texture from io.Fonts, as RGBA: it is handed a one-texel
  // atlas for that (no glyphs built twice, no four-channel copy), which is let go at once.
  ImFontAtlas* fonts = io.Fonts;
  ImFontAtlas oneTexel;
  oneTexel.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(sizeof(unsigned int)));
  oneTexel.TexPixelsRGBA32[0] = 0xffffffffu;
  oneTexel.TexWidth = oneTexel.TexHeight = 1;
  io.Fonts = &oneTexel;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts = fonts;

  unsigned char* coverage = nullptr;
  int width = 0, height = 0;
  fonts->GetTexDataAsAlpha8(&coverage, &width, &height);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  glBindTexture(GL_TEXTURE_2D, 0);
  fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(texture)));
  return texture;
#endif
}

}  // namespace tw::render
