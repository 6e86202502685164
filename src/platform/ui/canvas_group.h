// CanvasGroup: settings shared by a UI object and everything below it. alpha multiplies the
// opacity of the whole group (it is kept in 0..1); a group that is not interactable makes
// every button, slider and touch pad below it refuse input; a group that does not block
// raycasts lets taps pass through its rectangles to what lies underneath. A disabled group
// has no effect.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/fraction.h"

namespace dz {

class GameObject;

class CanvasGroup : public Component {
 public:
  Fraction alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  static void Fields(FieldList<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
        "blocksRaycasts", &CanvasGroup::blocksRaycasts);
  }
};

// False when an enabled group on the object or above it is not interactable.
bool AreGroupsInteractable(const GameObject& object);
// The product of the enabled groups' alphas on the object and above it (1 without groups).
float GroupAlphaOf(const GameObject& object);

}  // namespace dz
