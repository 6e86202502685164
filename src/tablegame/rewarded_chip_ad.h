// RewardedChipAd: a pad in the gameplay world that grants a special chip. Standing on it
// fills the HUD's bar for fillDuration seconds; then a dialogue offers a rewarded video (or
// says the chip is already held), and the reward makes the pad's chip the table game's.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/foundation/math.h"
#include "platform/ui/image.h"

namespace dz {

class RewardedChipAd : public Component {
 public:
  int rewardedChipId = 0;
  Vec3 rotationAxis = Vec3::up();
  float rotationSpeed = 60;  // degrees per second
  bool canRotate = true;
  Ref<Image> fillBar;
  float fillDuration = 5;
  bool playerInTrigger = false;
  float currentFill = 0;
  RoutineHandle fillRoutine;
  Ref<Transform> rewardedChipsParent;
  static inline Ref<RewardedChipAd> instance;  // the first pad created; not read

  static constexpr float kGrantedDialogDelaySeconds = 0.6f;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The grant, from the rewarded video's callback.
  void OnRewardedAdCompleted();

  static void Fields(FieldList<RewardedChipAd>& f) {
    f("rewardedChipId", &RewardedChipAd::rewardedChipId)("rotationAxis", &RewardedChipAd::rotationAxis)(
        "rotationSpeed", &RewardedChipAd::rotationSpeed)("canRotate", &RewardedChipAd::canRotate)(
        "fillBar", &RewardedChipAd::fillBar)("fillDuration", &RewardedChipAd::fillDuration)(
        "rewardedChipsParent", &RewardedChipAd::rewardedChipsParent);
  }

 private:
  Routine FillCoroutine();
  Routine ShowRewardGrantedDialog();
  void OnFillComplete();
  void SetBar(float fill);
};

}  // namespace dz
