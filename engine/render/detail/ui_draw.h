#pragma once
// Internal to engine/render: how each widget looks, drawn into an ImGui draw list.

#include <optional>
#include <string>
#include <string_view>

#include <imgui.h>

#include "engine/render/detail/gl.h"
#include "engine/render/detail/look.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace tw::render {

struct Painter {
  ImDrawList* list;
  const WidgetLook& look;
  ImFont* bold;
  ImFont* regular;
  TextureCache& textures;
};

// How the pointer is treating a widget this frame.
struct PointerOn {
  bool hovered = false;  // over it, and nothing on top
  bool held = false;     // pressed on it and still down
};

ImU32 imColor(Color c, float alphaScale = 1);
Color lighten(Color c, float amount);  // negative darkens

inline constexpr float kLineSpacing = 1.12f;  // line to line, in font sizes

// How `text` wraps into `box` at `pixels`, shrunk toward `smallest` x `pixels` when it does not
// fit (see TextFit).
TextFit fitText(ImFont* font, std::string_view text, float pixels, Vec2 box, float smallest);

// Lines wrapped to the rectangle's width, aligned "left", "center" or "right", centred
// vertically, smaller when they would not fit (fitText); a soft shadow under them when the look
// has one.
void drawText(const Painter& p, ImFont* font, std::string_view text, float pixels, Color color, ScreenRect r,
              std::string_view align, float scale);

void drawImage(const Painter& p, const Image& image, ScreenRect r, float scale, Color tintScale = {1, 1, 1, 1});
void drawButton(const Painter& p, const Button& b, const Image* image, ScreenRect r, float scale, PointerOn on);
void drawToggle(const Painter& p, const Toggle& t, ScreenRect r, float scale, PointerOn on);
void drawSlider(const Painter& p, const Slider& s, ScreenRect r, PointerOn on);
void drawDropdownBox(const Painter& p, const Dropdown& d, ScreenRect r, float scale, PointerOn on, bool open);
// The open list: rows of `rowHeight`, the first shown row `firstRow`, `hoveredRow` or -1.
void drawDropdownList(const Painter& p, const Dropdown& d, ScreenRect list, float rowHeight, int firstRow,
                      int hoveredRow, float scale);

// Where a closed dropdown writes its chosen option, and at what size.
struct TextBox {
  ScreenRect rect;
  float pixels = 0;
};
TextBox dropdownCaption(ScreenRect box);
// Where a text field's text runs (one line, cut at the frame's inner edge), and at what size.
TextBox textFieldText(ScreenRect field);

// A text field as an ImGui item. While the player edits, the text lives in `buffer`; when the
// edit ends the finished text comes back (to be applied with TextInput::setText).
struct TextEdit {
  bool active = false;
  std::string buffer;
};
std::optional<std::string> editText(const Painter& p, const TextInput& input, ScreenRect r, float scale,
                                    bool takesPointer, TextEdit& edit);

struct Fonts {
  ImFont* bold = nullptr;
  ImFont* regular = nullptr;
  bool fromFiles = true;  // false: a file was missing and ImGui's built-in font stands in
};
// The look's two fonts added to `atlas` (labels are bold, fields and dropdowns regular).
Fonts loadFonts(ImFontAtlas& atlas, const WidgetLook& look, Log& log);

// ImGui's GL objects for the window (its program, and the glyphs of `io.Fonts` as a texture),
// the glyphs uploaded as one channel of coverage read as white with that alpha: a quarter of the
// four-channel copy the GL backend makes itself. Returns that texture, which the caller deletes
// before the backend shuts down; 0 where the backend keeps its own (WebGL 2 cannot swizzle a
// texture's channels).
GLuint createWidgetDeviceObjects(ImGuiIO& io);

// The short notice ("Copied to the clipboard") on a window of size `window`: its box and text
// size. It sits low in the bottom margin, below where panels keep their buttons.
struct NoticeBox {
  ScreenRect rect;
  float pixels = 0;
};
NoticeBox placeNotice(ImFont* bold, std::string_view text, const ScreenShape& screen);

// DejaVu (or the look's fonts) with the Latin-1 and Latin Extended-A letters and the usual
// punctuation, so Spanish and English texts show whole.
const ImWchar* gameGlyphRanges();

}  // namespace tw::render
