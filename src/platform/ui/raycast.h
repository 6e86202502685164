// Hit-testing of taps against the screen-space UI.
//
// Drawing order, which decides what is on top: root canvases by sortingOrder (equal orders in the
// order they were enabled, see canvas_order.h), and within a canvas its hierarchy depth first: an object is drawn before
// its children, and earlier siblings before later ones. So later siblings are on top of
// earlier ones, and children on top of their parent.
//
// UiRaycast walks that order from the top and stops at the first rectangle under the point
// that takes taps: a Selectable (button, slider, touch pad) or an Image with raycastTarget.
// The tap belongs to the nearest Selectable on that object or above it; the result is that
// widget when it is interactable, and nullptr when it is not, or when the rectangle belongs
// to no widget (a panel's background image blocks the buttons underneath). Inactive objects,
// disabled components, objects without a RectTransform, world-space canvases and groups
// that do not block raycasts take no taps.
#pragma once

#include "platform/foundation/math.h"

namespace dz {

class Engine;
class GameObject;
class Selectable;

// What a tap took: the rectangle's object (nullptr when no rectangle took it), and the widget
// the tap reaches (nullptr for a blocker, or a widget that is not interactable).
struct UiHit {
  const GameObject* object = nullptr;
  Selectable* widget = nullptr;
};

// The widget a tap at screenPoint (pixels, origin bottom left) reaches in the current
// engine, or nullptr. Valid at any point of the frame; it reflects the layout of the moment.
Selectable* UiRaycast(Vec2 screenPoint);
Selectable* UiRaycast(Engine& engine, Vec2 screenPoint);
// The same, with the rectangle that took the tap (a panel's background, say).
UiHit UiRaycastHit(Engine& engine, Vec2 screenPoint);

}  // namespace dz
