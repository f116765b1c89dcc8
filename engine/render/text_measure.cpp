// Text measured with the widget layer's own fonts and wrapping, on a CPU-only font atlas.
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/render/detail/look.h"
#include "engine/render/detail/ui_draw.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw {

using namespace render;

// Answers layout questions without drawing: whether a label, dropdown option or text field's text
// fits its box, where a notice lands, and which characters the fonts can't show. The constructor
// loads the look and fonts once, and the const queries then measure against them. Labels and
// notices use the bold font, options and fields the regular one.
struct TextMeasure::Impl {
  WidgetLook look;
  ImFontAtlas atlas;
  Fonts fonts;
  Log log;

  explicit Impl(const RenderOptions& o) : look(loadLook(o.assets / "render/look.json").widgets) {
    fonts = loadFonts(atlas, look, log);
    // Must follow loadFonts, since building covers only the fonts already added to the atlas.
    atlas.Build();  // the glyphs' advances; the pixels stay on the CPU
  }
};

TextMeasure::TextMeasure(const RenderOptions& options) : impl_(std::make_unique<Impl>(options)) {}
TextMeasure::~TextMeasure() = default;

bool TextMeasure::fontsFound() const { return impl_->fonts.fromFiles; }

TextFit TextMeasure::label(const Label& label, ScreenRect rect, float scale, float fontSize) const {
  // A fontSize of 0 or less falls back to the label's own: 0 with a label of 20 at scale 1.5
  // measures at 30.
  return fitText(impl_->fonts.bold, label.text, (fontSize > 0 ? fontSize : label.fontSize) * scale, rect.size(),
                 impl_->look.smallestFontScale);
}

TextFit TextMeasure::dropdownOption(std::string_view option, ScreenRect box) const {
  TextBox caption = dropdownCaption(box);
  return fitText(impl_->fonts.regular, option, caption.pixels, caption.rect.size(), impl_->look.smallestFontScale);
}

TextFit TextMeasure::textField(std::string_view text, ScreenRect field) const {
  TextBox inner = textFieldText(field);
  // No wrapping and no shrinking: the field scrolls its one line.
  TextFit fit = fitText(impl_->fonts.regular, text, inner.pixels, {0, 0}, 1);
  // Replaces fitText's verdict, which was given no real box. Half a pixel of slack lets 200.4 fit
  // in 200.
  fit.fits = fit.size.x <= inner.rect.size().x + 0.5f;
  return fit;
}

ScreenRect TextMeasure::notice(std::string_view text, const ScreenShape& screen) const {
  return placeNotice(impl_->fonts.bold, text, screen).rect;
}

std::string TextMeasure::noticeText(std::string_view key, std::string_view language) const {
  return noticeIn(impl_->look, key, language);
}

std::u32string TextMeasure::missingGlyphs(std::string_view text) const {
  std::u32string missing;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c < 0x20) continue;  // line breaks and tabs are layout, not glyphs
    // A character counts as shown only if both fonts have it. The range test comes first because a
    // 16-bit ImWchar would cut 0x1F600 to 0xF600 and look up the wrong glyph.
    const bool shows = c <= 0xFFFF && impl_->fonts.bold->FindGlyphNoFallback(static_cast<ImWchar>(c)) &&
                       impl_->fonts.regular->FindGlyphNoFallback(static_cast<ImWchar>(c));
    if (!shows && missing.find(static_cast<char32_t>(c)) == std::u32string::npos) missing += static_cast<char32_t>(c);
  }
  return missing;
}

}  // namespace tw
