// RectTransform: the rectangle of a UI object, laid out against its parent's rectangle, as
// in common engines. It sits beside the object's Transform; of the Transform, only the local
// scale (x, y) applies to the rectangle (about its pivot). UI rectangles do not rotate.
//
// The anchors (0..1 of the parent's rectangle) give a reference area in the parent; the
// rectangle's corners sit at offsetMin / offsetMax from that area's corners. When the anchors
// coincide the rectangle has a fixed size (sizeDelta); when they differ it stretches with the
// parent and sizeDelta is how much larger than the anchor area it is. anchoredPosition places
// the pivot relative to the anchor area's point at the pivot's fraction.
//
// What the parent's rectangle is:
//   - the parent's RectTransform, when it has one;
//   - the canvas area when the parent is (or this object is) a root screen-space Canvas;
//   - an object with neither passes its own parent's space through;
//   - at the top, with no canvas at all, the screen in pixels.
// A world-space Canvas lays its rectangle out against nothing: its size is its sizeDelta.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/ui/rect.h"

namespace dz {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle, lower-left anchor
  Vec2 anchorMax{0.5f, 0.5f};  // upper-right anchor
  Vec2 pivot{0.5f, 0.5f};      // fractions of this rectangle
  Vec2 anchoredPosition;       // pivot from the anchor reference point, parent units
  Vec2 sizeDelta{100, 100};    // size beyond the anchor area, parent units

  // The lower-left and upper-right corners relative to the matching anchors. Setting one
  // keeps the other corner and the anchors where they are.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void set_offsetMin(Vec2 value);
  void set_offsetMax(Vec2 value);

  // The rectangle in its own space: relative to the pivot, in parent units (unscaled).
  // Valid from any point of the frame; it follows the parent's and the screen's size.
  Rect rect() const;
  // Where the rectangle is on the screen, in pixels (origin bottom left), with every scale
  // up the chain applied. Meaningful only inside a screen-space canvas.
  Rect ScreenRect() const;
  // True under a screen-space canvas (or no canvas at all), false under a world-space one.
  bool IsOnScreen() const;

  static void Fields(FieldList<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)(
        "pivot", &RectTransform::pivot)("anchoredPosition", &RectTransform::anchoredPosition)(
        "sizeDelta", &RectTransform::sizeDelta);
  }
};

}  // namespace dz
