// The widget layer's fonts, added to an ImGui font atlas: the window's (drawn on the GPU) and
// the text measure's (kept on the CPU) are built by this one piece, so they measure alike.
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

}  // namespace tw::render
