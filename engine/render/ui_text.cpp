// Text on widgets: wrapped, aligned labels and the editable text field.
#include <algorithm>
#include <cfloat>
#include <vector>

#include <imgui_internal.h>

#include "engine/render/detail/ui_draw.h"

namespace tw::render {
namespace {

// A piece of the caller's text, not a copy, so the text must outlive the lines.
struct Line {
  const char* begin;
  const char* end;
  float width;
};

struct Wrapped {
  std::vector<Line> lines;
  bool wordCut = false;  // a word wider than the line had to be split
};

Wrapped wrapLines(ImFont* font, float pixels, std::string_view text, float width) {
  Wrapped w;
  const char* s = text.data();
  const char* end = s + text.size();
  float scale = pixels / font->FontSize;
  // `<=` rather than `<`, so an empty text still gives one line and an "a" followed by a newline
  // gives two; measure() counts on there being at least one.
  while (s <= end) {
    const char* eol = std::find(s, end, '\n');
    const char* p = s;
    do {
      // A width of zero or less means no wrapping: lines then end only at newlines.
      const char* brk = width > 0 ? font->CalcWordWrapPositionA(scale, p, eol, width) : eol;
      if (brk == p && p < eol) brk = p + 1;  // a word longer than the line still moves on
      // A break with no space on either side counts as a cut word, as when "hello" becomes "hel"
      // and "lo"; measure() then reports that the text doesn't fit, though both pieces do.
      if (brk < eol && *brk != ' ' && brk[-1] != ' ') w.wordCut = true;
      const char* lineEnd = brk;
      while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
      w.lines.push_back({p, lineEnd, font->CalcTextSizeA(pixels, FLT_MAX, 0, p, lineEnd).x});
      p = brk;
      while (p < eol && *p == ' ') ++p;
    } while (p < eol);
    s = eol + 1;
  }
  return w;
}

struct Fitted {
  TextFit fit;
  std::vector<Line> lines;
};

Fitted measure(ImFont* font, std::string_view text, float pixels, Vec2 box) {
  Fitted f;
  Wrapped w = wrapLines(font, pixels, text, box.x);
  f.lines = std::move(w.lines);
  f.fit.pixels = pixels;
  f.fit.lines = static_cast<int>(f.lines.size());
  for (const Line& l : f.lines) f.fit.size.x = std::max(f.fit.size.x, l.width);
  // The last line adds only its own height: three lines at 20 take two spaced steps plus 20.
  f.fit.size.y = pixels * kLineSpacing * static_cast<float>(f.lines.size() - 1) + pixels;
  constexpr float kSlack = 0.5f;  // rounding of the glyph advances
  // A box side of zero or less sets no limit on that axis.
  bool wide = box.x > 0 && (w.wordCut || f.fit.size.x > box.x + kSlack);
  bool tall = box.y > 0 && f.fit.size.y > box.y + kSlack;
  f.fit.fits = !wide && !tall;
  return f;
}

// The largest size from `pixels` down to `smallest` x `pixels`, in 2% steps, at which the text
// fits; the smallest when none does.
Fitted fitLines(ImFont* font, std::string_view text, float pixels, Vec2 box, float smallest) {
  Fitted f = measure(font, text, pixels, box);
  constexpr float kStep = 0.02f;
  // Sizes are taken from the original `pixels`: 100 is followed by 98, 96 and so on. The small
  // allowance keeps float error in `k` from skipping `smallest` itself. When nothing fits, the
  // last try is returned with `fits` false.
  for (float k = 1 - kStep; !f.fit.fits && k >= smallest - 1e-4f; k -= kStep) {
    f = measure(font, text, pixels * k, box);
    f.fit.shrunk = true;
  }
  return f;
}

// The byte where the (limit + 1)th UTF-8 character starts, or npos.
std::size_t cutAfterCharacters(std::string_view s, int limit) {
  int count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and aren't counted. With a limit of 2, "año"
    // is cut at byte 3, since the ñ takes bytes 1 and 2.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (count++ == limit) return i;
  }
  return std::string_view::npos;
}

struct EditContext {
  std::string* text;
  int limit;
};

int editCallback(ImGuiInputTextCallbackData* d) {
  auto* ctx = static_cast<EditContext*>(d->UserData);
  if (d->EventFlag == ImGuiInputTextFlags_CallbackResize) {
    // Resizing may move the string's storage, so ImGui must be given the new address or it would
    // go on writing to the old one.
    ctx->text->resize(static_cast<std::size_t>(d->BufTextLen));
    d->Buf = ctx->text->data();
  } else if (d->EventFlag == ImGuiInputTextFlags_CallbackEdit && ctx->limit > 0) {
    std::size_t cut = cutAfterCharacters(std::string_view(d->Buf, static_cast<std::size_t>(d->BufTextLen)), ctx->limit);
    // This runs after the insertion, so it is the end that goes: with a limit of 3, an X typed
    // after the b of "abc" leaves "abX".
    if (cut != std::string_view::npos) d->DeleteChars(static_cast<int>(cut), d->BufTextLen - static_cast<int>(cut));
  }
  return 0;
}

}  // namespace

NoticeBox placeNotice(ImFont* bold, std::string_view text, const ScreenShape& screen) {
  Vec2 rootSize;
  const float s = ui::rootMap(screen, rootSize).scale.y;  // reference pixels, like the widgets
  const float px = 30 * s;
  const Vec2 window = screen.size;
  const ImVec2 size = bold->CalcTextSizeA(px, window.x * 0.8f, 0, text.data(), text.data() + text.size());
  const Vec2 pad(28 * s, 18 * s);
  const Vec2 half = Vec2(size.x, size.y) * 0.5f + pad;
  // Measured up from the bottom: at scale 1, in a window 720 high with no inset, a text 30 high
  // gives a half height of 33, a centre at 667 and a bottom edge at 700.
  const Vec2 center(window.x * 0.5f, window.y - screen.insetBottom - 20 * s - half.y);
  return {ScreenRect{center - half, center + half}, px};
}

const ImWchar* gameGlyphRanges() {
  // Pairs of first and last character, ended by 0. Static because ImGui keeps the pointer and
  // reads it when the atlas is built, after this function has returned. Characters outside the
  // ranges are not baked into the file fonts.
  static const ImWchar ranges[] = {
      0x0020, 0x00FF,  // Basic Latin + Latin-1 (á é í ó ú ñ ü ¿ ¡)
      0x0100, 0x017F,  // Latin Extended-A
      0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
      0x20AC, 0x20AC,  // euro sign
      0x2190, 0x2193,  // arrows
      0x2212, 0x2212,  // minus sign
      0x2713, 0x2714,  // check marks
      0,
  };
  return ranges;
}

TextFit fitText(ImFont* font, std::string_view text, float pixels, Vec2 box, float smallest) {
  return fitLines(font, text, pixels, box, smallest).fit;
}

}  // namespace tw::render

namespace tw {

// An alignment other than "left" or "right" centres the text; vertically it is centred in every
// case.
ScreenRect textRect(const TextFit& fit, ScreenRect box, std::string_view align) {
  float left = align == "left"    ? box.min.x
               : align == "right" ? box.max.x - fit.size.x
                                  : box.center().x - fit.size.x * 0.5f;
  float top = box.center().y - fit.size.y * 0.5f;
  return {{left, top}, {left + fit.size.x, top + fit.size.y}};
}

}  // namespace tw

namespace tw::render {

void drawText(const Painter& p, ImFont* font, std::string_view text, float pixels, Color color, ScreenRect r,
              std::string_view align, float scale) {
  if (text.empty() || pixels < 1 || color.a <= 0) return;
  Fitted fitted = fitLines(font, text, pixels, r.size(), p.look.smallestFontScale);
  pixels = fitted.fit.pixels;
  float lineHeight = pixels * kLineSpacing;
  float y = textRect(fitted.fit, r, align).min.y;
  Vec2 shadow(0, p.look.textShadowOffset * scale);
  // A shadow lifts light text off the sky; under dark text on a light card it only smudges.
  float lightness = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b;
  // Yellow (1, 1, 0) has a lightness of 0.89 and gets a shadow, blue (0, 0, 1) has 0.11 and gets
  // none. Callers that want no shadow at all pass a scale of 0.
  bool withShadow = scale > 0 && p.look.textShadow.a > 0 && lightness > 0.55f;
  for (const Line& l : fitted.lines) {
    float x = align == "left" ? r.min.x : align == "right" ? r.max.x - l.width : r.center().x - l.width * 0.5f;
    if (withShadow)
      p.list->AddText(font, pixels, ImVec2(x + shadow.x, y + shadow.y), imColor(p.look.textShadow, color.a), l.begin,
                      l.end);
    p.list->AddText(font, pixels, ImVec2(x, y), imColor(color), l.begin, l.end);
    y += lineHeight;
  }
}

TextBox textFieldText(ScreenRect field) {
  float h = field.size().y;
  return {{{field.min.x + h * 0.3f, field.min.y}, {field.max.x - h * 0.3f, field.max.y}}, h * 0.45f};
}

std::optional<std::string> editText(const Painter& p, const TextInput& input, ScreenRect r, float scale,
                                    bool takesPointer, TextEdit& edit) {
  const float h = r.size().y;
  const TextBox inner = textFieldText(r);
  const float pixels = inner.pixels;
  // The fields share the label "##text"; the input's address keeps their ids apart.
  ImGui::PushID(&input);
  ImGuiID id = ImGui::GetID("##text");
  bool wasActive = ImGui::GetActiveID() == id;
  std::string shown = input.text;
  // While the field is edited ImGui works on `edit.buffer`, which lasts between frames, otherwise
  // on a copy made for this frame. `input` itself isn't touched: the caller gets the finished text
  // and sets it.
  std::string& text = wasActive ? edit.buffer : shown;

  float rounding = std::min(h * 0.25f, r.size().x * 0.5f);
  p.list->AddRectFilled(ImVec2(r.min.x, r.min.y + 4 * scale), ImVec2(r.max.x, r.max.y + 4 * scale),
                        IM_COL32(0, 0, 0, 36), rounding);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding);
  // The padding fills the frame up to the height of the rectangle: 40 high with text of 18 gets 11
  // above and below.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(inner.rect.min.x - r.min.x, (h - pixels) * 0.5f));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, wasActive ? std::max(1.f, 3 * scale) : 0.f);
  float alpha = input.interactable ? 1 : p.look.disabledAlpha;
  ImGui::PushStyleColor(ImGuiCol_FrameBg, imColor(p.look.inputBackground, alpha));
  ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, imColor(lighten(p.look.inputBackground, -0.03f), alpha));
  ImGui::PushStyleColor(ImGuiCol_FrameBgActive, imColor(p.look.inputBackground, alpha));
  ImGui::PushStyleColor(ImGuiCol_Border, imColor(p.look.inputBorder));
  ImGui::PushStyleColor(ImGuiCol_Text, imColor(p.look.inputText, alpha));
  ImGui::PushStyleColor(ImGuiCol_TextDisabled, imColor(p.look.inputPlaceholder, alpha));
  ImGui::PushStyleColor(ImGuiCol_TextSelectedBg, imColor(lighten(p.look.inputBorder, 0.6f)));
  ImGui::PushFont(p.regular);
  ImGui::SetWindowFontScale(pixels / p.regular->FontSize);
  ImGui::SetCursorScreenPos(ImVec2(r.min.x, r.min.y));
  ImGui::SetNextItemWidth(r.size().x);
  // An edit goes on when the pointer leaves the field. Otherwise a field that doesn't take the
  // pointer is disabled, so a click meant for something above it doesn't start an edit.
  bool enabled = input.interactable && (takesPointer || wasActive);
  if (!enabled) ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
  EditContext ctx{&text, input.characterLimit};
  ImGui::InputTextWithHint("##text", input.placeholder.c_str(), text.data(), text.capacity() + 1,
                           ImGuiInputTextFlags_CallbackResize | ImGuiInputTextFlags_CallbackEdit, editCallback, &ctx);
  if (!enabled) ImGui::PopItemFlag();
  std::optional<std::string> finished;
  if (ImGui::IsItemActivated()) {
    edit.active = true;
    edit.buffer = text;
  }
  if (ImGui::IsItemDeactivated()) {
    // Text is returned only when the edit changed something; leaving the field untouched gives an
    // empty optional.
    if (ImGui::IsItemDeactivatedAfterEdit()) finished = wasActive ? edit.buffer : text;
    edit.active = false;
  }
  ImGui::SetWindowFontScale(1);
  ImGui::PopFont();
  ImGui::PopStyleColor(7);
  ImGui::PopStyleVar(3);
  ImGui::PopID();
  return finished;
}

}  // namespace tw::render
