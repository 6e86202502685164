#include "app/policy_controls.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace dz {

bool ClickIfShown(const Ref<Button>& ref) {
  Button* button = ref.get();
  return button && button->gameObject().activeInHierarchy() && button->Click();
}

bool IsInScene(const Engine& engine, const Component& c) {
  const GameObject& go = c.gameObject();
  return &go.engine() == &engine && !c.IsDestroying() && !go.IsDestroying();
}

}  // namespace dz
