// The base's door: the lock, its countdown on real time, and the theft alarm.
#include <fmt/format.h>

#include "economy/base_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {

void BaseManager::ShowDoor(bool shown) {
  if (GameObject* door = Base_Door.get()) door->SetActive(shown);
}

// A second call restarts the count: the old routine is stopped before the new one starts, or both
// would take seconds off _remaining. The close time loses its fraction, so 60.9 counts from 60.
void BaseManager::LockBaseDoor() {
  _remaining = static_cast<int>(BaseCloseTime);
  isLocked = true;
  ShowDoor(true);
  UpdateCountdownText(_remaining);
  StopLockBaseDoor();
  if (isActiveAndEnabled()) _countdownCo = StartRoutine(DoorCountdown());
}

// Real time: the door opens on schedule while the game is paused or slowed.
Routine BaseManager::DoorCountdown() {
  // From 3, three waits bring the count to 0 and the door opens; a start at 0 opens it without
  // waiting.
  while (isLocked && _remaining > 0) {
    co_await WaitForSecondsRealtime{1};
    --_remaining;
    UpdateCountdownText(_remaining);
  }
  // Cleared here so that a later StopLockBaseDoor has no finished routine to stop.
  _countdownCo = {};
  if (isLocked) UnlockNow();
}

// 5 gives "5 S"; zero and below give the plain lock label.
std::string BaseManager::CountdownText(int seconds) {
  return seconds <= 0 ? kLockLabel : fmt::format("{0} S", seconds);
}

void BaseManager::UpdateCountdownText(int seconds) {
  if (WorldText* label = BaseCountDownText.get()) label->text = CountdownText(seconds);
  // As the label, the HUD reads 0 or less as open.
  ShowLockOnHud(seconds, static_cast<int>(BaseCloseTime));
}

void BaseManager::ShowLockOnHud(int secondsLeft, int lockSeconds) const {
  UI_Handler* hud = isPlayerBase ? UI_Handler::Instance.get() : nullptr;
  if (!hud) return;
  if (secondsLeft > 0) {
    hud->ShowBaseLock(secondsLeft, lockSeconds);
  } else {
    hud->ShowBaseOpen();
  }
}

void BaseManager::UnlockNow() {
  isLocked = false;
  ShowDoor(false);
  if (WorldText* label = BaseCountDownText.get()) label->text = kLockLabel;
  ShowLockOnHud(0, 0);
}

void BaseManager::StopLockBaseDoor() {
  if (!_countdownCo.IsNone()) StopRoutine(_countdownCo);
  _countdownCo = {};
}

// OnSteal is raised for a theft from either kind of base, OnSteal_Player for the player's base
// alone.
void BaseManager::TriggerStealEvent(Transform* thief, float alertDuration) {
  if (!OnSteal.IsEmpty()) OnSteal.Invoke(thief, alertDuration);
  if (isPlayerBase && !OnSteal_Player.IsEmpty()) OnSteal_Player.Invoke();
  Log::Message(fmt::format("[BaseManager] Theft detected! Alerting all guards for {0}s.",
                           alertDuration));
}

}  // namespace dz
