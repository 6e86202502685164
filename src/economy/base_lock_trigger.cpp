/*
 * Locks a base's door when its owner steps on a stand, in one of two ways. The free stand hands
 * over to the base, which runs its own countdown. The rewarded stand stops that countdown, takes
 * the free stand out of use and counts down by itself in CheckDoor. At the end EndRewardedLock
 * clears both lock flags, opens the door, brings back the free and advert stands and switches its
 * own object off.
 */
#include "economy/base_lock_trigger.h"

#include <fmt/format.h>

#include "analytics/jorv_analysis_manager.h"
#include "economy/base_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "economy/detection_handler.h"

namespace dz {

DZ_REGISTER_COMPONENT(BaseLockTrigger);

void BaseLockTrigger::Start() {
  if (!Base) Base = Ref<BaseManager>(GetComponentInParent<BaseManager>(true));
}

void BaseLockTrigger::OnTriggerEnter(Collider& other) {
  // Only the base's own owner (player or rival) counts.
  DetectionHandler* probe = other.gameObject().GetComponent<DetectionHandler>();
  BaseManager* base = Base.get();
  if (!probe || !base || probe->baseManager.get() != base) return;
  if (!ISRewardedUnlock) {
    // A door that is already locked is left alone, so walking in again does not restart the
    // countdown.
    if (base->isLocked) return;
    base->LockBaseDoor();
    if (base->baseID == BaseID::PlayerBase) SendAnalyticsEvent(kLockEvent);
  } else if (!IsLocked) {
    LockBaseDoor();
  }
}

void BaseLockTrigger::LockBaseDoor() {
  BaseManager* base = Base.get();
  if (!base) return;
  RemainingTime = kRewardedLockSeconds;
  base->isLocked = true;
  if (BaseLockTrigger* freeStand = base->_BaseLockTrigger.get()) {
    freeStand->gameObject().SetActive(false);
  }
  // The base's own countdown has to end here, or it would reach its zero first and open the door
  // while the rewarded lock still runs.
  base->StopLockBaseDoor();
  base->ShowDoor(true);
  if (WorldText* label = base->BaseCountDownText.get()) label->text = BaseManager::kLockLabel;
  StartRoutine(CheckDoor());
  IsLocked = true;
}

void BaseLockTrigger::ShowLabel(float seconds) {
  if (WorldText* label = BaseCountDownText.get()) label->text = fmt::format("{0} S", seconds);
  // Still locked at "0 S" (the door opens a second later): the HUD shows 0:00, not open.
  const BaseManager* base = Base.get();
  UI_Handler* hud = base && base->isPlayerBase ? UI_Handler::Instance.get() : nullptr;
  if (hud) hud->ShowBaseLock(static_cast<int>(seconds), static_cast<int>(kRewardedLockSeconds));
}

// Game time: the rewarded lock waits while the game is paused.
Routine BaseLockTrigger::CheckDoor() {
  while (true) {
    ShowLabel(RemainingTime);
    co_await WaitForSeconds{1};
    // Tested after the wait, so 120 seconds take 121 waits: the last one begins with the label
    // already at 0.
    if (RemainingTime <= 0) break;
    ShowLabel(RemainingTime);
    RemainingTime -= 1;
  }
  EndRewardedLock();
}

void BaseLockTrigger::EndRewardedLock() {
  IsLocked = false;
  if (BaseManager* base = Base.get()) {
    base->isLocked = false;
    base->ShowDoor(false);
    base->ShowLockOnHud(0, 0);
    if (BaseLockTrigger* freeStand = base->_BaseLockTrigger.get()) {
      freeStand->gameObject().SetActive(true);
    }
  }
  if (GameObject* advertStand = VideoRewardTrigger.get()) advertStand->SetActive(true);
  gameObject().SetActive(false);
}

}  // namespace dz
