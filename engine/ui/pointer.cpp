// What the pointer does to the placed widgets: the topmost picture or control under it takes a
// press, which goes to the nearest control at or above it (as on a phone's UI); clicks, toggles,
// slider drags and dropdown choices come out as actions for the frame's end.
#include <algorithm>

#include "engine/ui/placement.h"

namespace tw::ui {

// The handle's centre travels from half a height inside the left edge to half a height inside the
// right. On a slider 200 wide and 40 high, x 60 past the left edge gives (60 - 20) / 160 = 0.25,
// so 2.5 in a range of 0 to 10. The floor of 1 keeps a slider no wider than tall from dividing by
// zero.
float sliderValueAt(const Slider& s, ScreenRect r, float x) {
  float handle = r.size().y * 0.5f;
  float t = std::clamp((x - r.min.x - handle) / std::max(1.f, r.size().x - 2 * handle), 0.f, 1.f);
  return s.minValue + t * (s.maxValue - s.minValue);
}

WidgetPointer::ListGeometry WidgetPointer::listGeometry(const Dropdown& d, ScreenRect box,
                                                        const ScreenShape& screen) const {
  ListGeometry g;
  g.rowHeight = box.size().y * 0.9f;
  // On a phone each option is a thumb tall, and the list keeps out of the safe-area insets.
  if (screen.isPhone()) g.rowHeight = std::max(g.rowHeight, ScreenShape::kThumbPoints * screen.unitsPerPoint);
  int count = static_cast<int>(d.options.size());
  // y grows downwards here, so the room below is measured from the box's max.y.
  float below = screen.size.y - screen.insetBottom - box.max.y, above = box.min.y - screen.insetTop;
  float room = std::max(below, above) - 8;
  // At least one row stays, even with no room or no options. A room of 300 with rows of 36 shows 8
  // rows, and the rest are reached by scrolling.
  g.rows = std::clamp(static_cast<int>(room / g.rowHeight), 1, std::max(1, count));
  float height = g.rowHeight * static_cast<float>(g.rows);
  // Below is preferred when the whole list fits there, otherwise the roomier side wins. The 8
  // taken off the room covers this gap of 4.
  float top = below >= height + 8 || below >= above ? box.max.y + 4 : box.min.y - 4 - height;
  g.rect = {{box.min.x, top}, {box.max.x, top + height}};
  return g;
}

// Gives the option's index, not the visible row: with listFirstRow_ 3 and rows of 36, a point 50
// down the list is option 3 + 1 = 4.
int WidgetPointer::listRowAt(const ListGeometry& g, Vec2 pos, const Dropdown& d) const {
  if (!g.rect.contains(pos)) return -1;
  int row = listFirstRow_ + static_cast<int>((pos.y - g.rect.min.y) / g.rowHeight);
  return row < static_cast<int>(d.options.size()) ? row : -1;
}

std::optional<ScreenRect> WidgetPointer::optionRect(const std::vector<PlacedWidget>& placed, const Dropdown& dropdown,
                                                    int option, const ScreenShape& screen) const {
  if (open_ != &dropdown) return std::nullopt;
  const PlacedWidget* box = placedOf(placed, &dropdown.gameObject());
  if (!box) return std::nullopt;
  auto g = listGeometry(dropdown, box->rect, screen);
  int row = option - listFirstRow_;
  // Options scrolled out of the list have no rectangle.
  if (row < 0 || row >= g.rows || option >= static_cast<int>(dropdown.options.size())) return std::nullopt;
  float top = g.rect.min.y + g.rowHeight * static_cast<float>(row);
  return ScreenRect{{g.rect.min.x, top}, {g.rect.max.x, top + g.rowHeight}};
}

void WidgetPointer::activate(GameObject& o, std::vector<std::function<void()>>& actions) {
  // Button and toggle presses wait as actions, and the handle is tested again when they run, since
  // an earlier action may have removed the widget.
  if (auto* b = o.getComponent<Button>())
    actions.push_back([h = Handle<Button>(b)] {
      if (h) h->click();
    });
  if (auto* t = o.getComponent<Toggle>(); t && t->interactable)
    actions.push_back([h = Handle<Toggle>(t)] {
      if (h) h->press();
    });
  if (auto* d = o.getComponent<Dropdown>(); d && d->interactable) {
    open_ = d;
    // Opens with two options showing above the current one, so value 5 starts at 3; route clamps
    // the far end once the row count is known.
    listFirstRow_ = std::max(0, d->value - 2);
    listPressedRow_ = -1;
  }
}

GameObject* WidgetPointer::route(const std::vector<PlacedWidget>& placed, const PointerFrame& pointer,
                                 const ScreenShape& screen, std::vector<std::function<void()>>& actions) {
  GameObject* top = topmostAt(placed, pointer.position);
  GameObject* control = controlAtOrAbove(top);
  onWidget_ = top != nullptr;

  if (open_) {
    onWidget_ = true;
    const PlacedWidget* box = placedOf(placed, &open_->gameObject());
    // The box is no longer placed, so its list closes with it.
    if (!box) {
      open_.reset();
      return nullptr;
    }
    ListGeometry g = listGeometry(*open_, box->rect, screen);
    int maxFirst = std::max(0, static_cast<int>(open_->options.size()) - g.rows);
    listFirstRow_ = std::clamp(listFirstRow_ - static_cast<int>(pointer.wheel), 0, maxFirst);
    int row = listRowAt(g, pointer.position, *open_);
    if (pointer.pressed) {
      listPressedRow_ = row;
      if (row < 0) open_.reset();  // a press beside the list closes it and goes no further
    }
    // A choice needs press and release on the same row, so the release that opened the list picks
    // nothing.
    if (open_ && pointer.released && row >= 0 && row == listPressedRow_) {
      // The action keeps its own copy of the handle, because open_ is cleared before it runs.
      actions.push_back([h = open_, row] {
        if (h) h->setValue(row);
      });
      open_.reset();
    }
    // Forgetting the pressed control keeps the release after a closing press from clicking what
    // lies under the list.
    pressedOn_.reset();
    return nullptr;
  }

  if (pointer.pressed) {
    pressedOn_ = control;
    auto* slider = control ? control->getComponent<Slider>() : nullptr;
    dragging_ = slider && slider->interactable ? slider : nullptr;
  }
  // Runs on the press frame too, so the handle jumps to the pointer at once, and goes on when the
  // pointer leaves the slider.
  if (dragging_ && pointer.down)
    if (const PlacedWidget* p = placedOf(placed, &dragging_->gameObject())) {
      float v = sliderValueAt(*dragging_, p->rect, pointer.position.x);
      actions.push_back([h = dragging_, v] {
        if (h) h->setValue(v);
      });
    }
  if (pointer.released) {
    // Sliding off a control before the release cancels the click.
    if (control && pressedOn_ == control && !control->getComponent<Slider>()) activate(*control, actions);
    pressedOn_.reset();
    dragging_.reset();
  }
  return control;
}

}  // namespace tw::ui
