// ChaseAttack: the rival runs after a player (AI_Player::player), keeps a ring of
// desiredMeleeDistance around it and swings (AttackSwing) when in reach. The chase ends when
// the player is gone or stunned, or farther than losePlayerDistance once the alarm's forced
// window is over and the thief it names has stopped stealing; the rival then goes back to
// what it was doing (prevState).
#pragma once

#include "ai/rival_state.h"
#include "platform/core/ref.h"
#include "platform/foundation/math.h"

namespace dz {

class DetectionHandler;
class ThirdPersonController;
class Transform;

class ChaseAttackState final : public RivalState {
 public:
  explicit ChaseAttackState(AI_Player& rival) : RivalState(rival, RivalStateId::ChaseAttack) {}

  // Starts chasing `intruder`; what the rival was doing becomes prevState.
  void Enter(Transform& intruder, ThirdPersonController* controller);
  // The chase goes on whatever the distance until `seconds` from now (a tenth at least).
  void ForceFor(float seconds);
  // The thief the base's alarm named, chased for as long as it is stealing.
  void FollowThief(DetectionHandler* thief);
  void ForgetThief();
  // A swing has ended: a chase of a thief that has stopped stealing ends with it.
  void AfterSwing();

  void Tick() override;
  bool ScansBeforeTick() const override { return false; }
  bool HearsPlayerScan() const override;
  // A hit does not end the chase: the rival takes it up again afterwards.
  bool ResumesAfter(RivalStateId interruption) const override {
    return interruption == RivalStateId::HitReact;
  }

  float ForcedUntil() const { return forcedUntil_; }

 private:
  // The thief the alarm named is still stealing.
  bool IsFollowingThief() const;
  void End();
  // Back to prevState (or an idle pause), with the weapon off and the chase speed dropped.
  void Leave();
  void MaintainCombatSpacing(Vec3 targetPosition);
  Vec3 PointOnRingNearRival(Vec3 targetPosition, float radius) const;

  Ref<ThirdPersonController> chasedController_;
  Ref<DetectionHandler> thief_;
  bool followingThief_ = false;
  float forcedUntil_ = 0;
  float nextRepathAt_ = 0;
  float nextCircleRepathAt_ = 0;
};

}  // namespace dz
