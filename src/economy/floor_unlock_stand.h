// FloorUnlockStand: the stand in a base that opens its next floor. The base's owner walks
// in: the player is offered the HUD's unlock button (the floor opens on the press), a rival
// opens it at once. The base shows the stand while a floor is still locked
// (BaseManager::_FloorUnlockStand).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/button.h"

namespace dz {

class BaseManager;

class FloorUnlockStand : public Component {
 public:
  Ref<BaseManager> Base;     // the base among its parents when unset
  Ref<Button> unlockButton;  // the HUD's, shown while the player stands here

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  // Leaving the world (the last floor opened) sends no trigger exit: the offer ends here.
  void OnDisable() override { Offer(false); }

  static void Fields(FieldList<FloorUnlockStand>& f) {
    f("Base", &FloorUnlockStand::Base)("unlockButton", &FloorUnlockStand::unlockButton);
  }

 private:
  void Offer(bool shown);
  void Unlock();
};

}  // namespace dz
