/*
 * Both queries climb from the object itself through its Transform parents to the top, skipping
 * disabled groups: one stops at the first group that refuses input, the other multiplies the
 * alphas, so 0.5 inside 0.5 gives 0.25.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace dz {

bool AreGroupsInteractable(const GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (group && group->enabled() && !group->interactable) return false;
  }
  return true;
}

float GroupAlphaOf(const GameObject& object) {
  float alpha = 1;
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
    if (group && group->enabled()) alpha *= group->alpha;
  }
  return alpha;
}

DZ_REGISTER_COMPONENT(CanvasGroup);

}  // namespace dz
