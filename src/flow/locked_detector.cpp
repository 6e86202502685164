/*
 * Turns the hub's respawn button on while the player is inside the trigger of a locked base, and
 * off when the player leaves it.
 */
#include "flow/locked_detector.h"

#include "economy/base_manager.h"
#include "economy/game_manager.h"
#include "platform/core/component_registry.h"
#include "platform/physics/colliders.h"

namespace dz {
namespace {

void ShowRespawnButton(bool visible) {
  GameManager* hub = GameManager::instance.get();
  if (GameObject* button = hub ? hub->RespawnButton.get() : nullptr) button->SetActive(visible);
}

}  // namespace

void LockedDetector::OnTriggerStay(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Tested on every stay rather than on entry, so a door that locks with the player already inside
  // still brings the button up.
  const BaseManager* base = gameObject().GetComponentInParent<BaseManager>();
  if (base && base->isLocked) ShowRespawnButton(true);
}

void LockedDetector::OnTriggerExit(Collider& other) {
  if (other.gameObject().CompareTag("Player")) ShowRespawnButton(false);
}

DZ_REGISTER_COMPONENT(LockedDetector);

}  // namespace dz
