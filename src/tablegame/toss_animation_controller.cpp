/*
 * Plays a timed coin flip whenever the component is enabled, then hands playerStarts to the
 * OnTossFinished callback.
 */
#include "tablegame/toss_animation_controller.h"

#include "platform/core/component_registry.h"

namespace dz {

void TossAnimationController::OnEnable() {
  if (GameObject* v = visuals.get()) v->SetActive(true);
  StartRoutine(TossRoutine());
}

void TossAnimationController::ShowFaces(bool player, bool ai) {
  if (GameObject* face = playerCoinP1.get()) face->SetActive(player);
  if (GameObject* face = aiCoinP2.get()) face->SetActive(ai);
}

// The callback comes 0.8 + 2.23 + 1.5 = 4.53 seconds after the start, and is skipped if none is
// set by then.
Routine TossAnimationController::TossRoutine() {
  // Hides the face that an earlier toss left showing.
  ShowFaces(false, false);
  co_await WaitForSeconds{kStartSeconds};
  if (Animator* a = animator.get()) a->SetTrigger("Flip");
  co_await WaitForSeconds{kFlipSeconds};
  if (Animator* a = animator.get()) a->SetInteger("Result", kLandedResult);
  ShowFaces(false, true);
  co_await WaitForSeconds{kLandedSeconds};
  if (OnTossFinished) OnTossFinished(playerStarts);
}

DZ_REGISTER_COMPONENT(TossAnimationController);

}  // namespace dz
