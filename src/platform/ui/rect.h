// Rect: an axis-aligned rectangle of the UI, by its lower-left corner and its size. Units
// are those of the space it is given in (canvas units, or screen pixels for ScreenRect).
#pragma once

#include "platform/foundation/math.h"

namespace dz {

struct Rect {
  float x = 0, y = 0;           // lower-left corner
  float width = 0, height = 0;  // may be negative when a layout squeezes a rectangle

  static constexpr Rect MinMax(Vec2 min, Vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 size() const { return {width, height}; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }

  // Edges included, so a tap on a shared edge hits the rectangle drawn on top. An empty or
  // inverted rectangle contains nothing.
  constexpr bool Contains(Vec2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace dz
