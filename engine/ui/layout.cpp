// Widget placement: RectLayout anchors, pivots, offsets and sizes in 1280x720 reference pixels
// (the game is played in landscape) fitted into the screen's safe area,
// nested in the parents' rectangles, with every object's scale applied about its pivot so that
// a menu scaled toward 0 shrinks into its pivot like the scale tweens intend. On a phone's
// screen a PhoneLayout takes the place of the RectLayout, and no control is smaller than a
// thumb nor any text smaller than can be read.
#include <algorithm>
#include <cmath>

#include "engine/ui/placement.h"

namespace tw::ui {
namespace {

const Vec2 kReference{1280, 720};
constexpr float kInvisible = 1e-4f;

struct Frame {
  LayoutMap map;
  Vec2 min{0}, size{0};  // the object's rectangle in its parent's layout units
};

// What the screen asks of every widget on it.
struct Sizing {
  bool phone = false;
  float thumb = 0;  // reference pixels: the smallest side of a control
};

const Placement* placementOf(const GameObject& o, const Sizing& sizing) {
  if (sizing.phone)
    if (auto* p = o.getComponent<PhoneLayout>()) return p;
  return o.getComponent<RectLayout>();
}

bool hasWidget(const GameObject& o) {
  for (auto& c : o.components()) {
    Component* p = c.get();
    if (componentAs<RectLayout>(p) || componentAs<PhoneLayout>(p) || componentAs<Image>(p) || componentAs<Label>(p) ||
        componentAs<Button>(p) || componentAs<Dropdown>(p) || componentAs<TextInput>(p) || componentAs<Slider>(p) ||
        componentAs<Toggle>(p))
      return true;
  }
  return false;
}

// An object scaled to nothing is a hidden menu; shown, it is at scale 1.
Vec3 shownScale(Vec3 s) { return std::abs(s.x) < kInvisible || std::abs(s.y) < kInvisible ? Vec3(1) : s; }

// The object's rectangle inside `parent`, and the map its children use.
Frame place(const GameObject& o, const Frame& parent, const Sizing& sizing, const LayoutNudge& nudge,
            bool asShown = false) {
  Frame f;
  Vec2 pivotPoint;
  const Placement* r = placementOf(o, sizing);
  if (r && !r->fill) {
    Vec2 anchor = parent.min + Vec2(r->anchor) * parent.size;
    pivotPoint = anchor + Vec2(r->offset);
    f.size = Vec2(r->size);
    // A control grows about its pivot to a thumb's size.
    if (sizing.phone && isControl(o)) f.size = glm::max(f.size, Vec2(sizing.thumb));
    f.min = pivotPoint - Vec2(r->pivot) * f.size;
  } else {
    // Without a layout, or with `fill`, an object fills its parent (grouping objects, holders of
    // panels and screens), moved by a fill's offset.
    f.min = parent.min + (r ? Vec2(r->offset) : Vec2(0));
    f.size = parent.size;
    pivotPoint = f.min + f.size * 0.5f;
  }
  if (nudge) {
    Vec2 d = nudge(o);
    f.min += d;
    pivotPoint += d;
  }
  Vec3 s = asShown ? shownScale(o.transform().localScale()) : o.transform().localScale();
  Vec2 scale(std::abs(s.x), std::abs(s.y));
  f.map.scale = parent.map.scale * scale;
  f.map.offset = parent.map.offset + parent.map.scale * (pivotPoint - scale * pivotPoint);
  return f;
}

ScreenRect toWindow(const Frame& f, Vec2 screen) {
  Vec2 a = f.map.apply(f.min), b = f.map.apply(f.min + f.size);
  // Layout y runs up; windows count y down.
  return ScreenRect{{std::min(a.x, b.x), screen.y - std::max(a.y, b.y)},
                    {std::max(a.x, b.x), screen.y - std::min(a.y, b.y)}};
}

Frame rootFrame(const ScreenShape& screen) {
  Frame root;
  root.map = rootMap(screen, root.size);
  return root;
}

int ownLayer(const GameObject& o, int parentLayer) {
  auto* r = o.getComponent<RectLayout>();
  return r ? std::max(parentLayer, r->layer) : parentLayer;
}

Sizing sizingOn(const ScreenShape& screen) {
  Vec2 rootSize;
  const float s = rootMap(screen, rootSize).scale.y;
  return {screen.isPhone(), ScreenShape::kThumbPoints * screen.unitsPerPoint / s};
}

struct Walk {
  const ScreenShape& screen;
  Sizing sizing;
  const LayoutNudge& nudge;
  std::vector<PlacedWidget>& out;

  void visit(const GameObject& o, const Frame& parent, int depth, int parentLayer) {
    if (!o.activeSelf()) return;
    Frame f = place(o, parent, sizing, nudge);
    if (f.map.scale.x < kInvisible || f.map.scale.y < kInvisible) return;
    const int layer = ownLayer(o, parentLayer);
    if (hasWidget(o))
      out.push_back(
          {const_cast<GameObject*>(&o), toWindow(f, screen.size), f.map.scale.y, depth, layer, fontSizeOf(o)});
    for (std::size_t i = 0; i < o.childCount(); ++i) visit(o.child(i), f, depth + 1, layer);
  }

  float fontSizeOf(const GameObject& o) const {
    auto* l = o.getComponent<Label>();
    return l ? labelFontSize(*l, screen) : 0;
  }
};

}  // namespace

bool isControl(const GameObject& o) {
  return o.getComponent<Button>() || o.getComponent<Toggle>() || o.getComponent<Slider>() ||
         o.getComponent<Dropdown>() || o.getComponent<TextInput>();
}

bool takesPointer(const GameObject& o) {
  if (isControl(o)) return true;
  auto* image = o.getComponent<Image>();
  return image && image->enabled;
}

GameObject* controlAtOrAbove(GameObject* o) {
  for (; o; o = o->parent())
    if (isControl(*o)) return o;
  return nullptr;
}

GameObject* topmostAt(const std::vector<PlacedWidget>& placed, Vec2 p) {
  for (auto it = placed.rbegin(); it != placed.rend(); ++it)
    if (it->rect.contains(p) && takesPointer(*it->object)) return it->object;
  return nullptr;
}

const PlacedWidget* placedOf(const std::vector<PlacedWidget>& placed, const GameObject* o) {
  for (auto& p : placed)
    if (p.object == o) return &p;
  return nullptr;
}

LayoutMap rootMap(const ScreenShape& screen, Vec2& rootSize) {
  const Vec2 corner(screen.insetLeft, screen.insetBottom);
  const Vec2 safe = glm::max(screen.size - corner - Vec2(screen.insetRight, screen.insetTop), Vec2(1));
  float s = std::min(safe.x / kReference.x, safe.y / kReference.y);
  if (s <= 0) s = 1;
  rootSize = safe / s;
  return LayoutMap{Vec2(s), corner};
}

float smallestFontSize(const ScreenShape& screen) {
  if (!screen.isPhone()) return 0;
  Vec2 rootSize;
  return ScreenShape::kSmallestTextPoints * screen.unitsPerPoint / rootMap(screen, rootSize).scale.y;
}

void placeWidgets(const Scene& scene, const ScreenShape& screen, const LayoutNudge& nudge,
                  std::vector<PlacedWidget>& out) {
  out.clear();
  Frame root = rootFrame(screen);
  Walk walk{screen, sizingOn(screen), nudge, out};
  for (auto& r : scene.roots()) walk.visit(*r, root, 0, 0);
  // A layer keeps its own scene order: parents still come before their children.
  std::stable_sort(out.begin(), out.end(),
                   [](const PlacedWidget& a, const PlacedWidget& b) { return a.layer < b.layer; });
}

}  // namespace tw::ui

namespace tw {

namespace {
// The object and its parents, the scene root's child first.
std::vector<const GameObject*> rootFirst(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = &object; o; o = o->parent()) chain.insert(chain.begin(), o);
  return chain;
}
}  // namespace

std::optional<ScreenRect> widgetScreenRect(const GameObject& object, const ScreenShape& screen) {
  if (!object.activeInHierarchy()) return std::nullopt;
  ui::Frame f = ui::rootFrame(screen);
  const ui::Sizing sizing = ui::sizingOn(screen);
  for (const GameObject* o : rootFirst(object)) {
    f = ui::place(*o, f, sizing, {});
    if (f.map.scale.x < ui::kInvisible || f.map.scale.y < ui::kInvisible) return std::nullopt;
  }
  return ui::toWindow(f, screen.size);
}

std::vector<GameObject*> reachableControls(const Scene& scene, const ScreenShape& screen) {
  std::vector<ui::PlacedWidget> placed;
  ui::placeWidgets(scene, screen, {}, placed);
  std::vector<GameObject*> reachable;
  for (const auto& w : placed)
    if (ui::isControl(*w.object) && ui::controlAtOrAbove(ui::topmostAt(placed, w.rect.center())) == w.object)
      reachable.push_back(w.object);
  return reachable;
}

int widgetLayer(const GameObject& object) {
  int layer = 0;
  for (const GameObject* o : rootFirst(object)) layer = ui::ownLayer(*o, layer);
  return layer;
}

ShownWidget widgetShownRect(const GameObject& object, const ScreenShape& screen) {
  ui::Frame f = ui::rootFrame(screen);
  const ui::Sizing sizing = ui::sizingOn(screen);
  for (const GameObject* o : rootFirst(object)) f = ui::place(*o, f, sizing, {}, true);
  return {ui::toWindow(f, screen.size), f.map.scale.y};
}

float labelFontSize(const Label& label, const ScreenShape& screen) {
  float size = label.fontSize;
  if (screen.isPhone() && label.hasOwner())
    if (auto* p = label.gameObject().getComponent<PhoneLayout>(); p && p->fontSize > 0) size = p->fontSize;
  return std::max(size, ui::smallestFontSize(screen));
}

}  // namespace tw
