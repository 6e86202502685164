/*
 * Lets only the owner of a base open its next floor, by comparing the home base of the entering
 * probe with this stand's base. A rival's entry unlocks directly, while the player's entry arms
 * the HUD button, whose click leads to the same Unlock. Leaving, unlocking or disabling the stand
 * withdraws the offer.
 */
#include "economy/floor_unlock_stand.h"

#include "economy/base_manager.h"
#include "economy/detection_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"

namespace dz {

DZ_REGISTER_COMPONENT(FloorUnlockStand);

namespace {

// The probe of the base's owner (player or rival), or null.
DetectionHandler* OwnersProbe(Collider& other, const BaseManager* base) {
  DetectionHandler* probe = other.gameObject().GetComponent<DetectionHandler>();
  return probe && base && probe->baseManager.get() == base ? probe : nullptr;
}

}  // namespace

void FloorUnlockStand::Start() {
  if (!Base) Base = Ref<BaseManager>(GetComponentInParent<BaseManager>(true));
}

void FloorUnlockStand::OnTriggerEnter(Collider& other) {
  BaseManager* base = Base.get();
  DetectionHandler* probe = OwnersProbe(other, base);
  // A non-null probe already proves that base is non-null, so it is used unchecked from here on.
  if (!probe || !base->HasLockedFloor()) return;
  if (probe->IsPlayer) {
    Offer(true);
  } else {
    Unlock();  // a rival has no buttons: walking in is its press
  }
}

void FloorUnlockStand::OnTriggerExit(Collider& other) {
  DetectionHandler* probe = OwnersProbe(other, Base.get());
  if (probe && probe->IsPlayer) Offer(false);
}

void FloorUnlockStand::Offer(bool shown) {
  Button* button = unlockButton.get();
  if (!button) return;
  // Listeners are cleared on both paths: entering twice can't leave two handlers that would open
  // two floors on one press, and a hidden button keeps no link to this stand.
  button->onClick.RemoveAll();
  if (shown) {
    Ref<FloorUnlockStand> self(this);
    button->onClick.Add([self] {
      if (FloorUnlockStand* stand = self.get()) stand->Unlock();
    });
  }
  button->gameObject().SetActive(shown);
}

// The offer ends before the floor opens, so one entry allows one unlock: the player has to step
// out and in again to be offered the next floor.
void FloorUnlockStand::Unlock() {
  Offer(false);
  if (BaseManager* base = Base.get()) base->UnlockNextFloor();  // hides this stand at the last
}

}  // namespace dz
