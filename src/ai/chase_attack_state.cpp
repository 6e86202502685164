/*
 * Keeps a rival on one player: it repaths toward them, faces them, holds a melee ring around them
 * and starts a swing when they are within reach. Enter sets the target, while FollowThief and
 * ForceFor add reasons to go on past losePlayerDistance. An alarm calls FollowThief, Enter, then
 * ForceFor; a scan calls Enter, then ForgetThief, since Enter itself touches neither the thief nor
 * the forced time. Each ending goes through Leave, which resets the speed and hands the rival on
 * through ResumeOrIdle.
 */
#include "ai/chase_attack_state.h"

#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ground_direction.h"
#include "economy/detection_handler.h"
#include "platform/core/game_object.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

constexpr float kRingSlack = 1.25f;  // of desiredMeleeDistance: the spacing zone
constexpr float kStaySlack = 0.05f;
constexpr float kAttackReachSlack = 0.15f;
constexpr float kAttackStopSlack = 0.05f;
constexpr float kBackOffShare = 0.8f;  // of desiredMeleeDistance
constexpr float kMeshSnap = 2;
constexpr float kMinForcedChase = 0.1f;  // seconds
constexpr float kMinRingRadius = 0.1f;

ThirdPersonController* ControllerOf(Transform& t) {
  return t.gameObject().GetComponentInParent<ThirdPersonController>(true);
}

}  // namespace

void ChaseAttackState::Enter(Transform& intruder, ThirdPersonController* controller) {
  rival.SetWeaponDamage(false);
  rival.player = Ref<Transform>(&intruder);
  chasedController_ = Ref<ThirdPersonController>(controller);
  rival.prevState = rival.state;
  Become();
  if (rival.AgentReady()) {
    rival.agent->isStopped = false;
    // Matching stoppingDistance to the ring lets the agent halt at melee distance even though Tick
    // sends it to the player's own position.
    rival.agent->stoppingDistance = rival.desiredMeleeDistance;
    rival.SetChaseSpeed(true);
    MaintainCombatSpacing(intruder.position());
  }
}

void ChaseAttackState::ForceFor(float seconds) {
  // A zero or negative duration still forces the chase for 0.1 seconds.
  forcedUntil_ = rival.Now() + std::max(seconds, kMinForcedChase);
}

void ChaseAttackState::FollowThief(DetectionHandler* thief) {
  thief_ = Ref<DetectionHandler>(thief);
  followingThief_ = thief && thief->IsStealing;
}

void ChaseAttackState::ForgetThief() {
  followingThief_ = false;
  thief_.reset();
}

bool ChaseAttackState::IsFollowingThief() const {
  const DetectionHandler* thief = thief_.get();
  return followingThief_ && thief && thief->IsStealing;
}

bool ChaseAttackState::HearsPlayerScan() const { return rival.Now() >= forcedUntil_; }

void ChaseAttackState::Tick() {
  // The pursued thief stays known after its theft ends: a swing then ends the chase.
  if (followingThief_ && !IsFollowingThief()) followingThief_ = false;
  Transform* chased = rival.player.get();
  if (!chased) {
    rival.SetWeaponDamage(false);
    return End();
  }
  if (!rival.AgentReady()) return;
  // Enter may be given no controller, so it is looked up here until found; without it a stun would
  // go unnoticed.
  if (!chasedController_) chasedController_ = Ref<ThirdPersonController>(ControllerOf(*chased));
  if (ThirdPersonController* controller = chasedController_.get();
      controller && controller->isStunned) {
    rival.SetWeaponDamage(false);
    rival.player.reset();
    return End();
  }
  NavMeshAgent& a = *rival.agent;
  a.isStopped = false;
  rival.SetChaseSpeed(true);
  const float now = rival.Now();
  const Vec3 targetPosition = chased->position();
  if (now >= nextRepathAt_) {
    nextRepathAt_ = now + rival.chaseRepathInterval;
    a.SetDestination(targetPosition);
  }
  rival.FaceTarget(targetPosition);
  const float d = rival.DistanceTo(targetPosition);

  const bool keepChasing = followingThief_ || now < forcedUntil_ || d <= rival.losePlayerDistance;
  if (!keepChasing) {
    rival.SetWeaponDamage(false);
    rival.player.reset();
    return End();
  }
  // Spacing follows the repath above, so a destination it sets replaces the one toward the player
  // in the same tick.
  if (d <= kRingSlack * rival.desiredMeleeDistance) {
    MaintainCombatSpacing(targetPosition);
  } else {
    rival.SetWeaponDamage(false);
  }
  if (!rival.allowAttackWhileMoving) return;
  // A rival halted at its stoppingDistance must still count as in reach, so the larger value is
  // taken. With attackRange 1.5, stoppingDistance 2 and radius 0.5, the reach is 1.95 + 0.5 + 0.15
  // = 2.6.
  const float reach = std::max(rival.attackRange, a.stoppingDistance - kAttackStopSlack) +
                      a.radius + kAttackReachSlack;
  if (d <= reach && rival.swing().IsReady(now)) rival.swing().Start();
}

void ChaseAttackState::AfterSwing() {
  const DetectionHandler* thief = thief_.get();
  // Only the chase of a thief who has since stopped stealing ends here; with no thief recorded,
  // the rival goes on swinging.
  if (rival.state != Id() || followingThief_ || !thief || thief->IsStealing) return;
  rival.SetWeaponDamage(false);
  rival.player.reset();
  chasedController_.reset();
  rival.SetChaseSpeed(false);
  Leave();
}

void ChaseAttackState::End() {
  chasedController_.reset();
  rival.SetChaseSpeed(false);
  Leave();
}

void ChaseAttackState::Leave() {
  rival.SetWeaponDamage(false);
  if (rival.AgentReady()) rival.agent->isStopped = false;
  rival.SetChaseSpeed(false);
  rival.ResumeOrIdle(Id());
  ForgetThief();
  rival.nextThink = 0;
}

void ChaseAttackState::MaintainCombatSpacing(Vec3 targetPosition) {
  if (!rival.AgentReady()) return;
  const Vec3 here = rival.transform().position();
  const float d = rival.DistanceTo(targetPosition);
  const float desired = rival.desiredMeleeDistance;
  // With desiredMeleeDistance 2 and minSeparation 1, no destination is set beyond 2.5; under 1 the
  // rival backs off to max(1, 1.6) = 1.6; from 1 to 2.05 it stays; and from there to 2.5 it moves
  // onto the ring, at most once per circleRepathInterval.
  if (d > kRingSlack * desired) {
    // The chase path does the approach.
  } else if (d < rival.minSeparation) {
    const Vec3 away = FlatDirection(targetPosition, here, -rival.transform().forward());
    const Vec3 spot =
        targetPosition + away * std::max(rival.minSeparation, kBackOffShare * desired);
    rival.agent->SetDestination(rival.SnapToNavMesh(spot, kMeshSnap, here));
  } else if (d <= desired + kStaySlack) {
    return;  // on the ring: stay, and leave the weapon as it is
  } else if (rival.Now() >= nextCircleRepathAt_) {
    rival.agent->SetDestination(
        rival.SnapToNavMesh(PointOnRingNearRival(targetPosition, desired), kMeshSnap, here));
    nextCircleRepathAt_ = rival.Now() + rival.circleRepathInterval;
  }
  rival.SetWeaponDamage(false);
}

Vec3 ChaseAttackState::PointOnRingNearRival(Vec3 targetPosition, float radius) const {
  // A zero radius would place the point on the target itself.
  radius = std::max(radius, kMinRingRadius);
  const Vec3 out =
      FlatDirection(targetPosition, rival.transform().position(), -rival.transform().forward());
  return targetPosition + out * radius;
}

}  // namespace dz
