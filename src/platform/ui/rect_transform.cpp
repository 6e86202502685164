/*
 * Computes UI layout on demand, with no cached result to invalidate. SpaceOf and ParentSpaceOf
 * call each other up the Transform chain until a root canvas or the top of the tree ends the
 * recursion; on the way back each level derives its rectangle and screen mapping from the one
 * above. rect(), ScreenRect() and IsOnScreen() each run that climb and read what they need from
 * the result. The offset accessors need no climb, as they use just the object's own sizeDelta,
 * anchoredPosition and pivot.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout_space.h"

namespace dz {
namespace {

Vec2 Vec2Of(Vec3 v) { return {v.x, v.y}; }

LayoutSpace ScreenSpace() {
  LayoutSpace s;
  s.rect = Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  return s;
}

// A root screen-space canvas on the object, or nullptr.
const Canvas* DrivingCanvas(const GameObject& object) {
  const Canvas* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->enabled() && !canvas->IsWorldSpace() && canvas->IsRoot() ? canvas
                                                                                    : nullptr;
}

bool IsWorldCanvasRoot(const GameObject& object) {
  const Canvas* canvas = object.GetComponent<Canvas>();
  return canvas && canvas->IsWorldSpace() && canvas->IsRoot();
}

// The anchor area of `rt` in its parent's local units.
Rect AnchorArea(const RectTransform& rt, const Rect& parent) {
  return Rect::MinMax(parent.min() + Scale(parent.size(), rt.anchorMin),
                      parent.min() + Scale(parent.size(), rt.anchorMax));
}

Rect LocalRect(const RectTransform& rt, const Rect& parent) {
  const Vec2 size = AnchorArea(rt, parent).size() + rt.sizeDelta;
  // Local (0, 0) is the pivot, so a 200 by 100 rectangle with pivot (0.5, 0) starts at x = -100, y
  // = 0.
  return Rect{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

// The pivot in the parent's local units.
Vec2 PivotInParent(const RectTransform& rt, const Rect& parent) {
  const Rect area = AnchorArea(rt, parent);
  return area.min() + Scale(area.size(), rt.pivot) + rt.anchoredPosition;
}

}  // namespace

LayoutSpace ParentSpaceOf(const GameObject& object) {
  if (IsWorldCanvasRoot(object)) {
    LayoutSpace none;
    none.onScreen = false;
    return none;  // a world-space canvas is sized by its sizeDelta alone
  }
  Transform* parent = object.transform().parent();
  return parent ? SpaceOf(parent->gameObject()) : ScreenSpace();
}

LayoutSpace SpaceOf(const GameObject& object) {
  // Tested before the RectTransform, so on a root screen-space canvas that component's anchors and
  // size do not affect the layout.
  if (const Canvas* canvas = DrivingCanvas(object)) {
    LayoutSpace s;
    s.rect = canvas->rect();
    const float scale = canvas->scaleFactor();
    s.screenScale = {scale, scale};
    return s;
  }
  const RectTransform* rt = object.GetComponent<RectTransform>();
  const LayoutSpace parent = ParentSpaceOf(object);
  if (!rt) return parent;  // passes its parent's space through
  LayoutSpace s;
  s.rect = LocalRect(*rt, parent.rect);
  s.onScreen = parent.onScreen;
  const Vec2 scale = Vec2Of(object.transform().localScale());
  // The pivot is placed with the parent's scale; the object's own scale enters screenScale alone,
  // so changing it leaves the pivot fixed on the screen.
  s.screenOrigin = parent.ToScreen(PivotInParent(*rt, parent.rect));
  s.screenScale = Scale(parent.screenScale, scale);
  return s;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition - Scale(sizeDelta, pivot); }

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition + Scale(sizeDelta, Vec2::one() - pivot);
}

void RectTransform::set_offsetMin(Vec2 value) {
  const Vec2 change = value - offsetMin();
  // The size shrinks by the change while the pivot moves by the (1 - pivot) share of it, which
  // keeps offsetMax. With pivot 0.5, size 100 and position 0, moving offsetMin from -50 to -30
  // gives size 80 and position 10, and offsetMax stays 50.
  sizeDelta -= change;
  anchoredPosition += Scale(change, Vec2::one() - pivot);
}

void RectTransform::set_offsetMax(Vec2 value) {
  const Vec2 change = value - offsetMax();
  sizeDelta += change;
  anchoredPosition += Scale(change, pivot);
}

Rect RectTransform::rect() const { return SpaceOf(gameObject()).rect; }

Rect RectTransform::ScreenRect() const {
  const LayoutSpace s = SpaceOf(gameObject());
  const Vec2 a = s.ToScreen(s.rect.min()), b = s.ToScreen(s.rect.max());
  // A negative scale mirrors the rectangle; the screen rectangle stays lower-left based.
  return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                      {std::max(a.x, b.x), std::max(a.y, b.y)});
}

bool RectTransform::IsOnScreen() const { return SpaceOf(gameObject()).onScreen; }

DZ_REGISTER_COMPONENT(RectTransform);

}  // namespace dz
