#pragma once
// The screen as the widget layout needs it: its size, how big it is in the hand, and the parts of
// it that a notch, rounded corners or a home bar take.

#include <algorithm>

#include "engine/core/math.h"

namespace tw {

// A point is a CSS pixel (an Android dp): about 0.2 mm on a phone, so a thumb's 9 mm is 45
// points. Sizes are in whatever unit the holder counts (window units, framebuffer pixels).
struct ScreenShape {
  Vec2 size{1280, 720};
  float unitsPerPoint = 1;
  // The safe-area insets, in the same unit: nothing the player reads or presses goes there.
  float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;

  // A touch target a thumb hits, and the smallest text read at arm's length, in points.
  static constexpr float kThumbPoints = 45;
  static constexpr float kSmallestTextPoints = 12;
  // A screen whose short side has fewer points than this is a phone's: its controls are laid
  // out for a thumb, not a mouse.
  static constexpr float kPhoneBelowPoints = 500;

  ScreenShape() = default;
  ScreenShape(Vec2 s) : size(s) {}  // a desktop screen with no insets
  bool isPhone() const { return std::min(size.x, size.y) / unitsPerPoint < kPhoneBelowPoints; }
  // The same screen counted in units of which `otherSize` make its whole size.
  ScreenShape inUnits(Vec2 otherSize) const {
    ScreenShape s = *this;
    const Vec2 k = otherSize / size;
    s.size = otherSize;
    s.unitsPerPoint *= k.y;
    s.insetLeft *= k.x;
    s.insetRight *= k.x;
    s.insetTop *= k.y;
    s.insetBottom *= k.y;
    return s;
  }
};

}  // namespace tw
