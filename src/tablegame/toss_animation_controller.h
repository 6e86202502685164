// TossAnimationController: the coin toss shown before the first turn. It plays each time its
// object is enabled, on game time, and reports the scene's playerStarts setting; the coin
// always lands on the opponent's face, whatever it reports.
#pragma once

#include <functional>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/routines.h"

namespace dz {

class TossAnimationController : public Component {
 public:
  static constexpr float kStartSeconds = 0.8f;
  static constexpr float kFlipSeconds = 2.23f;
  static constexpr float kLandedSeconds = 1.5f;
  static constexpr int kLandedResult = 2;

  Ref<Animator> animator;
  Ref<GameObject> visuals;
  Ref<GameObject> playerCoinP1;
  Ref<GameObject> aiCoinP2;
  std::function<void(bool)> OnTossFinished;
  bool playerStarts = false;

  void OnEnable() override;

  static void Fields(FieldList<TossAnimationController>& f) {
    f("animator", &TossAnimationController::animator)("visuals", &TossAnimationController::visuals)(
        "playerCoinP1", &TossAnimationController::playerCoinP1)("aiCoinP2", &TossAnimationController::aiCoinP2)(
        "playerStarts", &TossAnimationController::playerStarts);
  }

 private:
  Routine TossRoutine();
  void ShowFaces(bool player, bool ai);
};

}  // namespace dz
