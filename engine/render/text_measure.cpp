// Text measured with the widget layer's own fonts and wrapping, on a CPU-only font atlas.
#include <imgui.h>

#include "engine/render/detail/look.h"
#include "engine/render/detail/ui_draw.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw {

using namespace render;

struct TextMeasure::Impl {
  WidgetLook look;
  ImFontAtlas atlas;
  Fonts fonts;
  Log log;

  explicit Impl(const RenderOptions& o) : look(loadLook(o.assets / "render/look.json").widgets) {
    fonts = loadFonts(atlas, look, log);
    atlas.Build();  // the glyphs' advances; the pixels stay on the CPU
  }
};

TextMeasure::TextMeasure(const RenderOptions& options) : impl_(std::make_unique<Impl>(options)) {}
TextMeasure::~TextMeasure() = default;

bool TextMeasure::fontsFound() const { return impl_->fonts.fromFiles; }

TextFit TextMeasure::label(const Label& label, ScreenRect rect, float scale) const {
  return fitText(impl_->fonts.bold, label.text, label.fontSize * scale, rect.size(), impl_->look.smallestFontScale);
}

TextFit TextMeasure::dropdownOption(std::string_view option, ScreenRect box) const {
  TextBox caption = dropdownCaption(box);
  return fitText(impl_->fonts.regular, option, caption.pixels, caption.rect.size(), impl_->look.smallestFontScale);
}

TextFit TextMeasure::textField(std::string_view text, ScreenRect field) const {
  TextBox inner = textFieldText(field);
  // No wrapping and no shrinking: the field scrolls its one line.
  TextFit fit = fitText(impl_->fonts.regular, text, inner.pixels, {0, 0}, 1);
  fit.fits = fit.size.x <= inner.rect.size().x + 0.5f;
  return fit;
}

}  // namespace tw
