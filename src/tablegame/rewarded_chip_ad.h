// RewardedChipAd: a pad in the gameplay world that grants a special chip. Standing on it
// fills the HUD's bar for fillDuration seconds; then a dialogue offers a rewarded video (or
// says the chip is already held), and the reward makes the pad's chip the table game's.
// The pad the player stands on is the current one, and the dialogue's watch button asks for
// its video: the HUD holds the button, the pads bind it.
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

  static constexpr float kGrantedDialogDelaySeconds = 0.6f;

  // The pad the player stands on; empty when none, and once its scene has ended.
  static RewardedChipAd* CurrentRewardedChipAd() { return current_.get(); }
  static void SetCurrentRewardedChip(RewardedChipAd* pad);
  static void ClearRewardedChip(RewardedChipAd* pad);  // only the current pad
  // The watch button: a video whose reward goes to the pad that is current when it
  // arrives; with no current pad no video is requested.
  static void ShowRewardedAdForChips();

  // Binds the HUD's watch button; a pad answers it only while it is the current one.
  void Start() override;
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

  static inline Ref<RewardedChipAd> current_;
};

}  // namespace dz
