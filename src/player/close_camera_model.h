// The follow camera can be pulled in so close to its target (a wall right behind the player)
// that it would stand inside the character's own head and show the inside of its meshes.
// While it is that close, the character's model is hidden; it shows again as the camera backs
// away. Only what was drawn is hidden, and only that is shown again.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace dz {

class CloseCameraModel {
 public:
  // Hides the enabled mesh renderers and looks of `character` and its children, once.
  void Hide(GameObject& character);
  // Shows again what Hide hid, of it what still exists.
  void Show();
  bool IsHidden() const { return isHidden_; }

 private:
  std::vector<Ref<Component>> hidden_;
  bool isHidden_ = false;
};

}  // namespace dz
