// LockedDetector: a zone inside a base. While the player stands in it and that base's door
// is locked, the hub's respawn button shows (the player is shut in); leaving hides it.
#pragma once

#include "platform/core/component.h"

namespace dz {

class LockedDetector : public Component {
 public:
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
};

}  // namespace dz
