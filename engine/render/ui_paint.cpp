// The look of images, buttons, toggles, sliders and dropdowns: soft rounded shapes in the
// widgets' own colours, a little lighter under the pointer and darker while pressed.
#include <algorithm>
#include <cmath>

#include "engine/render/detail/ui_draw.h"

namespace tw::render {
namespace {

ImVec2 iv(Vec2 v) { return {v.x, v.y}; }

// The radius is capped at half the shorter side, where the ends become half circles: a 100 x 40
// rectangle gets at most 20, however much is wanted.
float roundingFor(ScreenRect r, float wanted) {
  return std::clamp(wanted, 0.f, std::min(r.size().x, r.size().y) * 0.5f);
}

// The cases are in order of rank: a widget that can't be used only fades and ignores the pointer,
// and held comes before hovered because a pressed widget is as a rule hovered too.
Color stateColor(const Painter& p, Color base, PointerOn on, bool interactable) {
  Color c = base;
  if (!interactable)
    c.a *= p.look.disabledAlpha;
  else if (on.held)
    c = lighten(c, -p.look.pressDarken);
  else if (on.hovered)
    c = lighten(c, p.look.hoverLighten);
  return c;
}

// Pressed things sink in slightly.
ScreenRect pressed(ScreenRect r, PointerOn on) {
  if (!on.held) return r;
  // 2.5% comes off both ends of each axis, so a 200 x 40 button shrinks to 190 x 38 around its
  // centre.
  Vec2 inset = r.size() * 0.025f;
  return {r.min + inset, r.max - inset};
}

// Must be called before the shape itself is added: a draw list paints in the order it is filled,
// so a later shadow would cover the shape.
void shadowUnder(const Painter& p, ScreenRect r, float rounding, float scale) {
  Vec2 drop(0, 5 * scale);
  p.list->AddRectFilled(iv(r.min + drop), iv(r.max + drop), IM_COL32(0, 0, 0, 46), rounding);
}

}  // namespace

ImU32 imColor(Color c, float alphaScale) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alphaScale));
}

// Positive amounts move each channel that share of the way to white, negative ones scale it
// towards black; alpha is kept. A channel of 0.4 becomes 0.7 for 0.5 and 0.2 for -0.5.
Color lighten(Color c, float amount) {
  if (amount >= 0) return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
  float k = 1 + amount;
  return {c.r * k, c.g * k, c.b * k, c.a};
}

void drawImage(const Painter& p, const Image& image, ScreenRect r, float scale, Color tint) {
  float fill = std::clamp(image.fillAmount, 0.f, 1.f);
  if (fill <= 0) return;
  // The fill cuts the picture off at the right rather than squeezing it: at 0.25 a 200 wide image
  // is drawn 50 wide, and its texture is read only up to u = 0.25.
  ScreenRect shown{r.min, {r.min.x + r.size().x * fill, r.max.y}};
  Color c{image.color.r * tint.r, image.color.g * tint.g, image.color.b * tint.b, image.color.a * tint.a};
  float rounding = roundingFor(shown, image.rounding * scale);
  const Texture* t = image.sprite.empty() ? nullptr : p.textures.get(image.sprite);
  if (!t) {
    p.list->AddRectFilled(iv(shown.min), iv(shown.max), imColor(c), rounding);
    return;
  }
  // Textures are stored bottom row first: the picture's top is v = 1.
  auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t->id));
  p.list->AddImageRounded(id, iv(shown.min), iv(shown.max), ImVec2(0, 1), ImVec2(fill, 0), imColor(c), rounding);
}

void drawButton(const Painter& p, const Button& b, const Image* image, ScreenRect r, float scale, PointerOn on) {
  ScreenRect body = pressed(r, on);
  if (image && image->enabled) {
    // The picture is the button; the button's state tints it.
    Color tint = stateColor(p, {1, 1, 1, 1}, on, b.interactable);
    drawImage(p, *image, body, scale, tint);
    return;
  }
  float rounding = roundingFor(body, body.size().y * 0.28f);
  Color c = stateColor(p, b.color, on, b.interactable);
  // A pressed button has sunk to the surface, so it casts no shadow; under a mostly see-through
  // body the shadow would show and muddy the colour.
  if (!on.held && c.a > 0.5f) shadowUnder(p, body, rounding, scale);
  p.list->AddRectFilled(iv(body.min), iv(body.max), imColor(c), rounding);
  // A lighter top half gives the button some body.
  ScreenRect top{body.min, {body.max.x, body.min.y + body.size().y * 0.5f}};
  p.list->AddRectFilled(iv(top.min), iv(top.max), imColor(Color{1, 1, 1, 0.10f * c.a}), rounding,
                        ImDrawFlags_RoundCornersTop);
}

void drawToggle(const Painter& p, const Toggle& t, ScreenRect r, float scale, PointerOn on) {
  float side = std::min(r.size().y, r.size().x) * 0.8f;
  // The gap left of the box equals the gap above it: in a 300 x 50 toggle the box is 40 wide and
  // sits 5 in from the left and the top.
  Vec2 min(r.min.x + (r.size().y - side) * 0.5f, r.center().y - side * 0.5f);
  ScreenRect box{min, min + Vec2(side)};
  box = pressed(box, on);
  Color c = stateColor(p, t.isOn ? p.look.toggleOn : p.look.toggleOff, on, t.interactable);
  float rounding = side * 0.25f;
  shadowUnder(p, box, rounding, scale * 0.6f);
  p.list->AddRectFilled(iv(box.min), iv(box.max), imColor(c), rounding);
  if (t.isOn) {
    Vec2 s = box.size();
    ImVec2 tick[3] = {iv(box.min + s * Vec2(0.24f, 0.52f)), iv(box.min + s * Vec2(0.43f, 0.70f)),
                      iv(box.min + s * Vec2(0.77f, 0.31f))};
    p.list->AddPolyline(tick, 3, imColor(p.look.toggleKnob, c.a), ImDrawFlags_None, std::max(2.f, side * 0.12f));
  }
}

TextBox dropdownCaption(ScreenRect box) {
  float h = box.size().y;
  return {{{box.min.x + h * 0.35f, box.min.y}, {box.max.x - h * 0.9f, box.max.y}}, h * 0.45f};
}

void drawSlider(const Painter& p, const Slider& s, ScreenRect r, PointerOn on) {
  float h = r.size().y;
  float handle = h * 0.5f;
  float trackH = h * 0.32f;
  // The handle's centre stops half a height short of both ends, so the handle stays inside the
  // rectangle: 200 x 40 leaves it a run from 20 to 180.
  float left = r.min.x + handle, right = r.max.x - handle;
  float range = s.maxValue - s.minValue;
  // A slider whose limits are equal rests at the left end instead of dividing by zero. Limits in
  // reverse work too: 7 between 10 and 0 gives 0.3.
  float t = range != 0 ? std::clamp((s.value - s.minValue) / range, 0.f, 1.f) : 0.f;
  float x = left + (right - left) * t;
  float cy = r.center().y;
  float alpha = s.interactable ? 1 : p.look.disabledAlpha;
  p.list->AddRectFilled(ImVec2(left - trackH * 0.5f, cy - trackH * 0.5f),
                        ImVec2(right + trackH * 0.5f, cy + trackH * 0.5f), imColor(p.look.sliderTrack, alpha),
                        trackH * 0.5f);
  p.list->AddRectFilled(ImVec2(left - trackH * 0.5f, cy - trackH * 0.5f), ImVec2(x, cy + trackH * 0.5f),
                        imColor(p.look.sliderFill, alpha), trackH * 0.5f);
  float radius = handle * (on.held ? 0.95f : on.hovered ? 0.9f : 0.85f);
  p.list->AddCircleFilled(ImVec2(x, cy + radius * 0.12f), radius, IM_COL32(0, 0, 0, 40), 32);
  p.list->AddCircleFilled(ImVec2(x, cy), radius, imColor(p.look.sliderHandle, alpha), 32);
}

void drawDropdownBox(const Painter& p, const Dropdown& d, ScreenRect r, float scale, PointerOn on, bool open) {
  float rounding = roundingFor(r, r.size().y * 0.25f);
  Color bg = stateColor(p, p.look.dropdownBackground, on, d.interactable);
  shadowUnder(p, r, rounding, scale);
  p.list->AddRectFilled(iv(r.min), iv(r.max), imColor(bg), rounding);
  float h = r.size().y;
  // An index outside the options leaves an empty caption, for which drawText draws nothing.
  std::string caption =
      d.value >= 0 && d.value < static_cast<int>(d.options.size()) ? d.options[static_cast<std::size_t>(d.value)] : "";
  TextBox text = dropdownCaption(r);
  drawText(p, p.regular, caption, text.pixels, p.look.dropdownText, text.rect, "left", 0);
  // The arrow points down when closed, up while the list is open.
  Vec2 c(r.max.x - h * 0.5f, r.center().y);
  float a = h * 0.14f;
  float dir = open ? -1.f : 1.f;
  p.list->AddTriangleFilled(iv(c + Vec2(-a, -a * 0.5f * dir)), iv(c + Vec2(a, -a * 0.5f * dir)),
                            iv(c + Vec2(0, a * 0.6f * dir)),
                            imColor(p.look.dropdownText, d.interactable ? 1 : p.look.disabledAlpha));
}

void drawDropdownList(const Painter& p, const Dropdown& d, ScreenRect list, float rowHeight, int firstRow,
                      int hoveredRow, float scale) {
  float rounding = std::min(rowHeight * 0.25f, 16 * scale + 4);
  shadowUnder(p, list, rounding, scale * 1.5f);
  p.list->AddRectFilled(iv(list.min), iv(list.max), imColor(p.look.dropdownBackground), rounding);
  p.list->PushClipRect(iv(list.min), iv(list.max), true);
  // Rounded, not truncated: float error can make 4 rows come out as 3.9999, which would lose the
  // last one.
  int rows = static_cast<int>(std::round(list.size().y / rowHeight));
  for (int i = 0; i < rows && firstRow + i < static_cast<int>(d.options.size()); ++i) {
    int option = firstRow + i;
    ScreenRect row{{list.min.x, list.min.y + rowHeight * static_cast<float>(i)},
                   {list.max.x, list.min.y + rowHeight * static_cast<float>(i + 1)}};
    // `hoveredRow` is an index into the options, not a row on screen, so it is compared after
    // `firstRow` has been added. Hovering wins over the paler mark of the chosen option.
    if (option == hoveredRow || option == d.value)
      p.list->AddRectFilled(
          iv(row.min), iv(row.max),
          imColor(option == hoveredRow ? p.look.dropdownHighlight : lighten(p.look.dropdownHighlight, 0.5f)),
          rounding * 0.6f);
    ScreenRect text{{row.min.x + rowHeight * 0.35f, row.min.y}, {row.max.x - rowHeight * 0.2f, row.max.y}};
    drawText(p, p.regular, d.options[static_cast<std::size_t>(option)], rowHeight * 0.45f, p.look.dropdownText, text,
             "left", 0);
  }
  // Pairs with the push above; left in place, the clip would also cut what is drawn into this list
  // afterwards, such as the notice.
  p.list->PopClipRect();
}

}  // namespace tw::render
