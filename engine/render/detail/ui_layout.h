#pragma once
// Internal to engine/render: placing widget objects on screen.

#include <functional>
#include <vector>

#include "engine/render/render.h"

namespace tw::render {

// How an object's local layout units map onto the screen (y up from the bottom-left here;
// flipped to the window's y-down at the end): screen = scale * p + offset.
struct LayoutMap {
  Vec2 scale{1};
  Vec2 offset{0};
  Vec2 apply(Vec2 p) const { return scale * p + offset; }
};

struct PlacedWidget {
  GameObject* object = nullptr;
  ScreenRect rect;    // window units, y down
  float scale = 1;    // screen units per reference pixel, vertical (text sizes follow it)
  int depth = 0;      // nesting level, for finding the nearest interactive ancestor
  int layer = 0;      // drawing layer (RectLayout::layer, the highest of it and its parents)
  float fontSize = 0;  // reference pixels, of its label (labelFontSize)
};

// An extra displacement of an object's layout (animations), in its own reference pixels.
using LayoutNudge = std::function<Vec2(const GameObject&)>;

// A control (button, toggle, slider, dropdown, text field); what stops a press (a control or a
// shown picture); the nearest control at or above `o`; the widget a press at `p` lands on.
bool isControl(const GameObject& o);
bool takesPointer(const GameObject& o);
GameObject* controlAtOrAbove(GameObject* o);
GameObject* topmostAt(const std::vector<PlacedWidget>& placed, Vec2 p);

// The 1280x720 reference screen fitted inside the real one's safe area (edges follow it).
LayoutMap rootMap(const ScreenShape& screen, Vec2& rootSize);
// The smallest text on this screen, in reference pixels (0: no floor, a desktop's).
float smallestFontSize(const ScreenShape& screen);

// Walks the live scene in drawing order (by layer, then parents before children) and lists
// every active, visible object that carries a RectLayout or a widget.
void placeWidgets(const Scene& scene, const ScreenShape& screen, const LayoutNudge& nudge, std::vector<PlacedWidget>& out);

}  // namespace tw::render
