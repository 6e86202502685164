// Showing and hiding the optional scene objects the table game drives; an empty reference
// is skipped.
#pragma once

#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace dz {

inline void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.get()) go->SetActive(shown);
}
inline void SetShown(const Ref<Button>& button, bool shown) {
  if (Button* b = button.get()) b->gameObject().SetActive(shown);
}

}  // namespace dz
