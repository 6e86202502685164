// BaseLockTrigger: a lock stand. The free stand locks its base's door for the base's close
// time when the base's owner walks in; the rewarded stand (offered after a rewarded advert)
// locks the player's base for two minutes of game time.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/world_text.h"

namespace dz {

class BaseManager;

class BaseLockTrigger : public Component {
 public:
  bool ISRewardedUnlock = false;
  Ref<GameObject> VideoRewardTrigger;  // the advert stand that offers this lock
  Ref<BaseManager> Base;               // the base among its parents when unset
  Ref<WorldText> BaseCountDownText;
  bool IsLocked = false;  // a rewarded lock is running
  float RemainingTime = 0;

  static constexpr float kRewardedLockSeconds = 120;
  static constexpr const char* kLockEvent = "Lock_1_Mint";

  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void LockBaseDoor();
  Routine CheckDoor();

  static void Fields(FieldList<BaseLockTrigger>& f) {
    f("ISRewardedUnlock", &BaseLockTrigger::ISRewardedUnlock)(
        "VideoRewardTrigger", &BaseLockTrigger::VideoRewardTrigger)("Base", &BaseLockTrigger::Base)(
        "BaseCountDownText", &BaseLockTrigger::BaseCountDownText);
  }

 private:
  void ShowLabel(float seconds);
  void EndRewardedLock();
};

}  // namespace dz
