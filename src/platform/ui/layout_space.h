// The space a UI object lays its children out in, and how that space maps to the screen.
// Internal to the UI: RectTransform, Canvas and the hit-testing share it.
#pragma once

#include "platform/foundation/math.h"
#include "platform/ui/rect.h"

namespace dz {

class GameObject;

struct LayoutSpace {
  Rect rect;               // the rectangle children anchor to, in local units
  Vec2 screenOrigin;       // where local (0, 0) is on the screen, pixels
  Vec2 screenScale{1, 1};  // pixels per local unit, per axis
  bool onScreen = true;    // false inside a world-space canvas

  Vec2 ToScreen(Vec2 local) const { return screenOrigin + Scale(local, screenScale); }
};

// The space the object's own rectangle (or its children, for an object without one) is
// laid out in.
LayoutSpace ParentSpaceOf(const GameObject& object);
// The space the object gives its children.
LayoutSpace SpaceOf(const GameObject& object);

}  // namespace dz
