#pragma once
// Where the widgets of engine/ui sit on a screen, what a press at a point lands on, and what the
// pointer's presses, drags and releases do to them. Pure layout and input routing, with no
// drawing: the UI renderer draws what is placed here, tests and the gamepad read it headless.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace tw {

// A rectangle on screen, y down from the top-left corner as windows count, in the units of the
// screen size it was worked out for (window units for the widget layer).
struct ScreenRect {
  Vec2 min{0};
  Vec2 max{0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// Where a widget object sits on a screen (a size alone: a desktop's, with no insets): its
// RectLayout inside its parents' (the 1280x720 reference screen of engine/ui scaled to fit the
// real one's safe area, edges following it), shrunk or grown by the scale of itself and its
// parents about their pivots; on a phone's screen its PhoneLayout if it has one, and a control
// at least a thumb's size. Empty when the object is not active in the hierarchy or scaled to
// nothing.
std::optional<ScreenRect> widgetScreenRect(const GameObject& object, const ScreenShape& screen);
// The size a label is drawn at on a screen, in reference pixels: its own, or its PhoneLayout's
// on a phone, where no text is smaller than ScreenShape::kSmallestTextPoints.
float labelFontSize(const Label& label, const ScreenShape& screen);

// The controls on a screen that a press at their centre reaches: nothing drawn above them (an
// open notice's veil, a panel) takes it first. What a gamepad may focus.
std::vector<GameObject*> reachableControls(const Scene& scene, const ScreenShape& screen);

// The drawing layer of a widget object: the highest RectLayout::layer of it and its parents.
// Widgets are drawn layer by layer, each layer in scene order.
int widgetLayer(const GameObject& object);

// Where a widget object sits when its panels are shown: like widgetScreenRect, but an object
// (or a parent) that is inactive or scaled to nothing counts as active at scale 1, as a menu
// is shown; `scale` is what its texts are drawn at (screen units per reference pixel, its
// parents' scales included). For checking the layout of screens that are not open.
struct ShownWidget {
  ScreenRect rect;
  float scale = 1;
};
ShownWidget widgetShownRect(const GameObject& object, const ScreenShape& screen);

namespace ui {

// How an object's local layout units map onto the screen (y up from the bottom-left here;
// flipped to the window's y-down at the end): screen = scale * p + offset.
struct LayoutMap {
  Vec2 scale{1};
  Vec2 offset{0};
  Vec2 apply(Vec2 p) const { return scale * p + offset; }
};

struct PlacedWidget {
  GameObject* object = nullptr;
  ScreenRect rect;     // window units, y down
  float scale = 1;     // screen units per reference pixel, vertical (text sizes follow it)
  int depth = 0;       // nesting level, for finding the nearest interactive ancestor
  int layer = 0;       // drawing layer (RectLayout::layer, the highest of it and its parents)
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
// The placed widget of `o`, or nullptr when it is not on screen.
const PlacedWidget* placedOf(const std::vector<PlacedWidget>& placed, const GameObject* o);

// The 1280x720 reference screen fitted inside the real one's safe area (edges follow it).
LayoutMap rootMap(const ScreenShape& screen, Vec2& rootSize);
// The smallest text on this screen, in reference pixels (0: no floor, a desktop's).
float smallestFontSize(const ScreenShape& screen);

// Walks the live scene in drawing order (by layer, then parents before children) and lists
// every active, visible object that carries a RectLayout or a widget.
void placeWidgets(const Scene& scene, const ScreenShape& screen, const LayoutNudge& nudge,
                  std::vector<PlacedWidget>& out);

// The slider value under a pointer x position.
float sliderValueAt(const Slider& s, ScreenRect r, float x);

// The pointer as one frame sees it, in window units.
struct PointerFrame {
  Vec2 position{-1e6f};
  bool down = false;
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame
  float wheel = 0;
};

// What the pointer does to the placed widgets, frame by frame: a press goes to the nearest
// control at or above the topmost widget under it (as on a phone's UI), a click is a press and
// a release on the same control, a slider follows a held press, a dropdown opens a list that
// takes the next press.
class WidgetPointer {
 public:
  // The open list sits below its box, or above it when there is more room there.
  struct ListGeometry {
    ScreenRect rect;
    float rowHeight = 0;
    int rows = 0;
  };

  // Routes this frame's pointer; returns the control that has the pointer (or nullptr). What the
  // player did (clicks, toggles, slider values, a chosen option) is added to `actions`, to run
  // once the frame is drawn.
  GameObject* route(const std::vector<PlacedWidget>& placed, const PointerFrame& pointer, const ScreenShape& screen,
                    std::vector<std::function<void()>>& actions);

  ListGeometry listGeometry(const Dropdown& d, ScreenRect box, const ScreenShape& screen) const;
  int listRowAt(const ListGeometry& g, Vec2 pos, const Dropdown& d) const;
  // Where an option of the open list is; empty when `dropdown` is not open or the option is
  // scrolled out of view.
  std::optional<ScreenRect> optionRect(const std::vector<PlacedWidget>& placed, const Dropdown& dropdown, int option,
                                       const ScreenShape& screen) const;

  const Handle<GameObject>& pressedOn() const { return pressedOn_; }
  const Handle<Slider>& dragging() const { return dragging_; }
  const Handle<Dropdown>& open() const { return open_; }
  int listFirstRow() const { return listFirstRow_; }
  bool onWidget() const { return onWidget_; }  // the pointer is over something that takes it

 private:
  void activate(GameObject& o, std::vector<std::function<void()>>& actions);

  Handle<GameObject> pressedOn_;
  Handle<Slider> dragging_;
  Handle<Dropdown> open_;
  int listFirstRow_ = 0;
  int listPressedRow_ = -1;
  bool onWidget_ = false;
};

}  // namespace ui
}  // namespace tw
