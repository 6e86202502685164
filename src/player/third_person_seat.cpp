// Sitting down at a chair for the table game and standing up again.
#include "platform/foundation/log.h"
#include "platform/core/time.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

constexpr float kArrivedSqrDistance = 0.0225f;  // within 0.15 units of the sit point
constexpr float kSitTurnPerSecond = 12;         // slerp factor per second of the walk
constexpr float kStandUpDelaySeconds = 0.15f;   // game time before the teleport back
constexpr float kSeatHeightShare = 0.2f;        // of the body's height, above the sit point

}  // namespace

void ThirdPersonController::SitAtPoint(Transform* chairSitPoint, Transform* rootTransform) {
  if (isSitting || isSitTransitioning) return;
  sitPoint = Ref<Transform>(chairSitPoint);
  rootPoint = Ref<Transform>(rootTransform);
  SitAtPoint();
}

void ThirdPersonController::SitAtPoint() {
  if (!sitPoint) {
    Log::Warning("Sit Point not assigned!");
    return;
  }
  preSitPosition = transform().position();
  preSitRotation = transform().rotation();
  isStunned = true;
  isJumping = false;
  isSitting = true;
  isSitTransitioning = true;
  SetBoolIfChanged(h_IsMove, c_IsMove, false);
  SetBoolIfChanged(h_IsJump, c_IsJump, false);
  StartRoutine(MoveAndSit());
}

Routine ThirdPersonController::MoveAndSit() {
  float timer = 0;
  while (Transform* seat = sitPoint.get()) {
    Vec3 offset = seat->position() - transform().position();
    offset.y = 0;
    if (SqrMagnitude(offset) <= kArrivedSqrDistance) break;
    timer += Time::deltaTime();
    if (timer > kSitGiveUpSeconds) break;
    const Vec3 direction = Normalized(offset);
    MoveBody(direction * (sitMoveSpeed * Time::deltaTime()));
    transform().set_rotation(Slerp(transform().rotation(), Quat::LookRotation(direction),
                                   Time::deltaTime() * kSitTurnPerSecond));
    co_await NextFrame{};
  }
  Transform* seat = sitPoint.get();
  if (!seat) {
    // The chair went away during the walk: there is nothing to sit on, so the character is
    // let go instead of being left stunned for good.
    Log::Warning("Sit Point not assigned!");
    isSitting = isSitTransitioning = isStunned = false;
    co_return;
  }
  SetBodyEnabled(false);
  transform().SetPositionAndRotation(GetSitSnapPosition(), seat->rotation());
  co_await NextFrame{};
  SetBodyEnabled(true);
  isSitting = true;
  isSitTransitioning = false;
  if (dz::CharacterWeapons* weapons = CharacterWeapons.get()) weapons->Holster(true);
  Log::Message("✅ Player Sit Complete (No Jerk)");
  OnSitEnterDone.Invoke();  // isStunned stays set while seated
}

Vec3 ThirdPersonController::GetSitSnapPosition() const {
  const Transform* seat = sitPoint.get();
  if (!seat) return transform().position();
  const CharacterController* body = cc.get();
  const float lift = body ? body->height * kSeatHeightShare - body->center.y : 0.0f;
  return seat->position() + Vec3::up() * lift;
}

void ThirdPersonController::StandUp() {
  if (!isSitting || isSitTransitioning) return;
  isSitting = false;
  isSitTransitioning = true;
  isStunned = false;
  if (dz::CharacterWeapons* weapons = CharacterWeapons.get()) weapons->Holster(false);
  SetBoolIfChanged(h_IsMove, c_IsMove, true);
  SetBoolIfChanged(h_IsJump, c_IsJump, false);
  StartRoutine(StandUpRoutine());
}

Routine ThirdPersonController::StandUpRoutine() {
  isSitTransitioning = true;
  // Not stunned during the wait: the stick moves the character until the teleport back.
  co_await WaitForSeconds{kStandUpDelaySeconds};
  SetBodyEnabled(false);
  transform().SetPositionAndRotation(preSitPosition, preSitRotation);
  co_await NextFrame{};
  SetBodyEnabled(true);
  isSitting = false;
  isSitTransitioning = false;
  isStunned = false;
  SetBoolIfChanged(h_IsMove, c_IsMove, true);
  Log::Message("✅ Player Stand Complete (Clean)");
  OnSitExitDone.Invoke();
}

}  // namespace dz
