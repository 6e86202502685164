// The rival's fighting: the player scan, the base's theft alarm, the chase with its melee
// ring, the timed attack with its damage window, and the reaction to a hit.
#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <span>

#include "ai/ai_player.h"
#include "economy/deduzizo_controller.h"
#include "economy/detection_handler.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

// With the default distance of 1.6 the zone reaches 2.0 units. Beyond it the chase path does the
// approach; inside it MaintainCombatSpacing picks the destination.
constexpr float kRingSlack = 1.25f;            // of desiredMeleeDistance: the spacing zone
constexpr float kStaySlack = 0.05f;
constexpr float kAttackReachSlack = 0.15f;
constexpr float kAttackStopSlack = 0.05f;
// The rival backs off to 0.8 * 1.6 = 1.28 units by default, a little past minSeparation (1.1), so
// that one step back takes it out of the too-close band.
constexpr float kBackOffShare = 0.8f;          // of desiredMeleeDistance
constexpr float kMeshSnap = 2;
constexpr float kMinForcedChase = 0.1f;        // seconds
constexpr float kMinRingRadius = 0.1f;
constexpr float kFlatSqrLength = 0.0001f;      // closer than 0.01 units: no usable direction
constexpr float kMinDirectionLength = 0.00001f;
constexpr float kMinForceScale = 0.01f;
constexpr float kSlideShare = 0.4f;            // of the force: the slide's length in units
constexpr float kSlideSeconds = 0.15f;
constexpr const char* kBlendAttack = "Blend_Attack_ID";

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// The horizontal direction from `from` to `to`, the fallback when they stand on each other,
// normalised (zero when even that is degenerate).
Vec3 FlatDirection(Vec3 from, Vec3 to, Vec3 fallback) {
  // Height is dropped, so a slope or a step between the two does not tilt the result.
  Vec3 d = Flat(to - from);
  if (SqrMagnitude(d) < kFlatSqrLength) d = Flat(fallback);
  const float length = Magnitude(d);
  // Callers multiply this by a radius or a force, so a zero vector yields the target's own
  // position or no push, instead of a division by almost nothing.
  return length < kMinDirectionLength ? Vec3::zero() : d / length;
}

// The collider that was hit may sit below the controller in the hierarchy, hence the search
// through the parents. A null result is accepted by the callers, which then skip the stun test.
ThirdPersonController* ControllerOf(Transform& t) {
  return t.gameObject().GetComponentInParent<ThirdPersonController>(true);
}

}  // namespace

// --- Noticing --------------------------------------------------------------------------

void AI_Player::ScanForPlayer() {
  // A purchase walk is not broken off by merely seeing a player; the theft alarm in
  // AlertChasePlayer can still do it.
  if (state == State::GoingToBuy) return;
  // During the forced window the alarm's target stands: a scan may neither swap it for a nearer
  // player nor clear the theft pursuit.
  if (state == State::ChaseAttack && Now() < forcedChaseUntil) return;
  const Vec3 here = transform().position();
  const int count = Physics::OverlapSphereNonAlloc(here, detectPlayerRadius,
                                                   std::span<Collider*>(scanHits), playerMask);
  if (count == 0) return;
  Transform* best = nullptr;
  ThirdPersonController* bestController = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    Collider* hit = scanHits[i];
    // The buffer is a member that outlives this call, so entries are emptied as they are read and
    // no collider pointer lingers in it.
    scanHits[i] = nullptr;
    if (!hit || !hit->gameObject().CompareTag("Player")) continue;
    Transform& candidate = hit->transform();
    ThirdPersonController* controller = ControllerOf(candidate);
    // ChaseAttackTick ends a chase as soon as its target is stunned, so choosing such a player
    // would start one for nothing.
    if (controller && controller->isStunned) continue;
    const float d = DistanceTo(candidate.position());
    // The cheap distance tests run first and the path calculation last, for candidates that could
    // still win. With the defaults a player 12 units away is found by the 15-unit scan but
    // ignored, since aggression starts at 10.
    if (d < bestDistance && d <= aggroStartDistance && HasCompletePath(candidate.position())) {
      best = &candidate;
      bestController = controller;
      bestDistance = d;
    }
  }
  if (!best) return;
  StartChase(*best, bestController);
  // A chase begun on sight is not about a theft. If an earlier alarm's thief stayed recorded, the
  // end of the next attack could call this chase off.
  ClearStealPursuit();
}

// A partial path counts as unreachable, so the scan ignores a player behind a closed-off area. The
// call overwrites reusablePath.
bool AI_Player::HasCompletePath(Vec3 point) {
  if (!AgentReady()) return false;
  return NavMesh::CalculatePath(agent->nextPosition(), point, agent->areaMask, reusablePath) &&
         reusablePath.status == NavMeshPathStatus::PathComplete;
}

void AI_Player::StartChase(Transform& intruder, ThirdPersonController* controller) {
  SetWeaponDamage(false);
  player = Ref<Transform>(&intruder);
  playerTPC = Ref<ThirdPersonController>(controller);
  // This is where the rival returns after the chase. When a chase is restarted during a chase,
  // ChaseAttack itself is recorded, and RestorePrevStateOrIdle then falls back to idle.
  prevState = state;
  state = State::ChaseAttack;
  if (AgentReady()) {
    agent->isStopped = false;
    // The agent halts on the melee ring by itself, so the path may aim at the player's own
    // position without the rival walking into it.
    agent->stoppingDistance = desiredMeleeDistance;
    SetChaseSpeed(true);
    MaintainCombatSpacing(intruder.position());
  }
}

void AI_Player::AlertChasePlayer(Transform* intruder, float forceSeconds) {
  if (state == State::CarryStolen) {
    Log::Message("Intruder Alert issue but is carying stolen item");
    return;
  }
  if (!intruder) {
    Log::Warning(name() + " AlertChasePlayer called with null intruder.");
    return;
  }
  ThirdPersonController* controller = ControllerOf(*intruder);
  if (controller && controller->isStunned) return;
  // Listeners hear of the alarm even when the test below leaves a running chase as it is.
  onAlerted.Invoke();
  DetectionHandler* thief = intruder->gameObject().GetComponentInParent<DetectionHandler>(true);
  _stealDetection = Ref<DetectionHandler>(thief);
  // The pursuit ignores distance only if the intruder is stealing at this moment; otherwise the
  // forced window and the leash alone hold the chase.
  _stealPursuitActive = thief && thief->IsStealing;
  if (!alertOverridesBuying && state == State::ChaseAttack) return;
  StartChase(*intruder, controller);
  const float forced = forceSeconds > 0 ? forceSeconds : forcedChaseLeashGrace;
  // Zero or negative forceSeconds falls back to the 3-second default grace, and a tiny value such
  // as 0.05 is raised to 0.1. Until this time neither distance nor a new scan changes the chase.
  forcedChaseUntil = Now() + std::max(forced, kMinForcedChase);
}

bool AI_Player::IsStealPursuitOngoing() const {
  const DetectionHandler* thief = _stealDetection.get();
  return _stealPursuitActive && thief && thief->IsStealing;
}

// Both parts go together here, while ChaseAttackTick drops only the flag: the remembered thief is
// what lets AttackRoutine end the chase after a finished theft.
void AI_Player::ClearStealPursuit() {
  _stealPursuitActive = false;
  _stealDetection.reset();
}

// --- Chasing ---------------------------------------------------------------------------

void AI_Player::ChaseAttackTick() {
  // The pursued thief stays known after its theft ends: an attack then ends the chase.
  if (_stealPursuitActive && !IsStealPursuitOngoing()) _stealPursuitActive = false;
  Transform* chased = player.get();
  if (!chased) {
    SetWeaponDamage(false);
    return EndChase();
  }
  // Without a usable agent the chase is suspended, not ended: state and target stay for a later
  // frame.
  if (!AgentReady()) return;
  if (!playerTPC) playerTPC = Ref<ThirdPersonController>(ControllerOf(*chased));
  if (ThirdPersonController* controller = playerTPC.get(); controller && controller->isStunned) {
    SetWeaponDamage(false);
    // EndChase leaves player alone, so the caller has to forget the target first.
    player.reset();
    return EndChase();
  }
  NavMeshAgent& a = *agent;
  a.isStopped = false;
  SetChaseSpeed(true);
  const float now = Now();
  const Vec3 targetPosition = chased->position();
  // The path is renewed at most every chaseRepathInterval, while facing and distance are updated
  // on each tick.
  if (now >= _nextChaseRepathAt) {
    _nextChaseRepathAt = now + chaseRepathInterval;
    a.SetDestination(targetPosition);
  }
  FaceTarget(targetPosition);
  const float d = DistanceTo(targetPosition);

  // A stealing thief is followed at any distance, and so is an alarm's target during the forced
  // window. Otherwise the leash of 22 applies; as it is far wider than the 10 units that start a
  // chase, a player at the edge does not make the rival flip between states.
  const bool keepChasing = _stealPursuitActive || now < forcedChaseUntil || d <= losePlayerDistance;
  if (!keepChasing) {
    SetWeaponDamage(false);
    player.reset();
    return EndChase();
  }
  if (d <= kRingSlack * desiredMeleeDistance) {
    // This has to come after the chase destination above, because a destination set by the spacing
    // must replace it.
    MaintainCombatSpacing(targetPosition);
  } else {
    SetWeaponDamage(false);
  }
  if (!allowAttackWhileMoving) return;
  // With the defaults and an agent radius of 0.5, reach is 2 + 0.5 + 0.15 = 2.65. The stopping
  // distance takes part so that an agent set to halt farther out, say at 3, can still strike from
  // there (2.95 before the radius and slack).
  const float reach = std::max(attackRange, a.stoppingDistance - kAttackStopSlack) + a.radius +
                      kAttackReachSlack;
  // The handle is kept so that ApplyHit can cut the swing short. isAttacking stays true through
  // the recovery, so swings cannot overlap.
  if (d <= reach && !isAttacking && now >= nextAttackAt) attackCo_ = StartRoutine(AttackRoutine());
}

void AI_Player::EndChase() {
  playerTPC.reset();
  SetChaseSpeed(false);
  RestorePrevStateOrIdle();
}

// By default: beyond 2.0 units no new destination, below 1.1 back off, up to 1.65 stay, and
// between 1.65 and 2.0 step to the ring at 1.6. The staying band is the one that leaves the weapon
// alone.
void AI_Player::MaintainCombatSpacing(Vec3 targetPosition) {
  if (!AgentReady()) return;
  const Vec3 here = transform().position();
  const float d = DistanceTo(targetPosition);
  if (d > kRingSlack * desiredMeleeDistance) {
    // The chase path does the approach.
  } else if (d < minSeparation) {
    const Vec3 away = FlatDirection(targetPosition, here, -transform().forward());
    // The spot is measured from the target outwards, so the result does not depend on how deep the
    // rival stood inside the separation.
    const Vec3 spot = targetPosition + away * std::max(minSeparation, kBackOffShare * desiredMeleeDistance);
    // The rival's own position is the fallback, so with no mesh near the spot it holds its ground.
    agent->SetDestination(SnapToNavMesh(spot, kMeshSnap, here));
  } else if (d <= desiredMeleeDistance + kStaySlack) {
    return;  // on the ring: stay, and leave the weapon as it is
  } else if (Now() >= nextCircleRepathAt) {
    agent->SetDestination(
        SnapToNavMesh(GetPointOnRingNearMe(targetPosition, desiredMeleeDistance), kMeshSnap, here));
    // The pause keeps small movements of the player from causing a new path on each frame.
    nextCircleRepathAt = Now() + circleRepathInterval;
  }
  SetWeaponDamage(false);
}

Vec3 AI_Player::GetPointOnRingNearMe(Vec3 targetPosition, float radius) const {
  radius = std::max(radius, kMinRingRadius);
  // The point lies on the rival's own side of the target, so the way to it is straight in or out
  // and never through the player.
  const Vec3 out = FlatDirection(targetPosition, transform().position(), -transform().forward());
  return targetPosition + out * radius;
}

void AI_Player::FaceTarget(Vec3 point) {
  const Vec3 direction = Flat(point - transform().position());
  // A rotation needs a direction; standing on the point, the rival keeps the one it has.
  if (SqrMagnitude(direction) < kFlatSqrLength) return;
  const Quat wanted = Quat::LookRotation(direction);
  // The turn is limited by frame time: 500 degrees/s is about 8.3 degrees in a 1/60 s frame, so a
  // half turn takes 0.36 s.
  transform().set_rotation(RotateTowards(transform().rotation(), wanted,
                                         faceRotationSpeed * Time::deltaTime()));
}

void AI_Player::FacePlayerIfAny() {
  if (Transform* chased = player.get()) FaceTarget(chased->position());
}

void AI_Player::RestorePrevStateOrIdle() {
  SetWeaponDamage(false);
  if (AgentReady()) agent->isStopped = false;
  SetChaseSpeed(false);
  // A purchase resumes only while its DeduzIzo still exists. Without it, or after a state not
  // listed here, the rival goes idle.
  if (prevState == State::GoingToBuy && target) {
    state = State::GoingToBuy;
  } else if (prevState == State::Idle || prevState == State::Patrol ||
             prevState == State::InspectDoor || prevState == State::Steal) {
    state = prevState;
  } else {
    EnterIdle(RandomIdleDuration());
  }
  ClearStealPursuit();
  // Makes a new decision due at once instead of after the rest of the thinkEvery interval.
  nextThink = 0;
}

// --- Attacking -------------------------------------------------------------------------

void AI_Player::SetWeaponDamage(bool on) {
  // The spacing and chase code switches the weapon off on many frames. During the active window
  // those calls must not cut the strike short, so they are ignored until the lock is lifted.
  if (!on && _damageLockActive) return;
  if (dz::CharacterWeapons* weapons = CharacterWeapons.get()) weapons->EnableWeaponDamage(on);
}

void AI_Player::SetAttackAnimation(bool on) {
  Animator* anim = animator.get();
  if (!anim || attackParamHash == 0) return;
  anim->SetBool(attackParamHash, on);
  anim->SetFloat(kBlendAttack, on ? 1.0f : 0.0f);
}

void AI_Player::ResetAttackBool() { SetAttackAnimation(false); }

Routine AI_Player::WaitSeconds(float seconds) {
  const float end = Now() + seconds;
  while (Now() < end) co_await NextFrame{};
}

// With the defaults a swing takes 0.25 + 0.6 + 0.65 = 1.5 s, and the 1.2 s cooldown starts after
// that, so swings begin at least 2.7 s apart.
Routine AI_Player::AttackRoutine() {
  isAttacking = true;
  SetAttackAnimation(true);
  SetWeaponDamage(false);

  if (attackWindup > 0) {
    for (const float end = Now() + attackWindup; Now() < end;) {
      FacePlayerIfAny();
      co_await NextFrame{};
    }
  }

  NavMeshAgent* a = agent.get();
  const float speedBefore = a ? a->speed : baseSpeed;
  bool stopped = false;
  if (microStopDuringActive && AgentReady()) {
    a->isStopped = true;
    stopped = true;
  }
  // The lock goes on before the damage, and below it must come off before the weapon is switched
  // off, or SetWeaponDamage would ignore that call.
  _damageLockActive = true;
  SetWeaponDamage(true);
  // Listeners are told when the damage starts, not when the wind-up does.
  onAttack.Invoke();
  if (attackActiveWindow > 0) {
    for (const float end = Now() + attackActiveWindow; Now() < end;) {
      FacePlayerIfAny();
      co_await NextFrame{};
    }
  }
  _damageLockActive = false;
  SetWeaponDamage(false);
  // Readiness is tested again, because frames have passed and the agent may have become unusable
  // meanwhile.
  if (stopped && AgentReady()) {
    agent->isStopped = false;
    agent->speed = speedBefore;
  }

  if (attackRecovery > 0) co_await WaitSeconds(attackRecovery);

  SetAttackAnimation(false);
  nextAttackAt = Now() + attackCooldown;
  if (AgentReady()) agent->isStopped = false;
  isAttacking = false;
  // Forgetting the handle tells ApplyHit that there is no swing left to stop.
  attackCo_ = {};

  // The thief this chase was after has stopped stealing: nothing left to defend.
  const DetectionHandler* thief = _stealDetection.get();
  // A chase begun on sight has no thief recorded and goes on to the next swing. An alarm's chase
  // ends here once its intruder is not stealing, even inside the forced window.
  if (state == State::ChaseAttack && !_stealPursuitActive && thief && !thief->IsStealing) {
    SetWeaponDamage(false);
    player.reset();
    playerTPC.reset();
    SetChaseSpeed(false);
    RestorePrevStateOrIdle();
  }
}

// --- Being hit -------------------------------------------------------------------------

void AI_Player::ApplyHit(int damage, Vec3 hitOrigin, float forceScale) {
  Log::Message(fmt::format("[{0}] ApplyHit called: damage={1}, state={2}, forceScale={3}", name(),
                           damage, StateName(state), forceScale));
  // Read before anything below changes the state; it also decides where the rival goes after the
  // stun.
  const bool wasCarrying = state == State::CarryStolen;
  if (wasCarrying) {
    Log::Message("[" + name() + "] Was carrying stolen - interrupting carry");
    onCarryInterruptedByHit.Invoke();
    ClearCarryPayload(false);
    SetHoldingAnimation(false);
  }
  // Stolen loot goes back to the base it was taken from, where that base has room: a hit
  // that only cleared the flag would leave it in the rival's hands for good.
  if (DetectionHandler* probe = Probe(); probe && probe->IsStealing) {
    probe->OnGetHitWhileStealing_AI();
    // Only when the probe's hands are really empty is the slot forgotten and the return counted.
    if (!probe->HasPicked) {
      CurrentStealSlot.reset();
      ++tally.lootReturnedByHits;
    }
  }

  // A swing in progress ends with the hit (its wind-up would otherwise still strike).
  if (!attackCo_.IsNone()) StopRoutine(attackCo_);
  attackCo_ = {};
  isAttacking = false;
  // The lock may still be on from the stopped swing, and the next call has no effect until it is
  // off.
  _damageLockActive = false;
  SetWeaponDamage(false);
  ResetAttackBool();
  if (AgentReady()) {
    // The agent must stand still, or it would go on steering against the knockback.
    agent->isStopped = true;
    agent->ResetPath();
  }

  // The carry has been broken off, so there is nothing to resume and the rival patrols instead.
  prevState = wasCarrying ? State::Patrol : state;
  state = State::HitReact;
  Log::Message(fmt::format("[{0}] Entered HitReact state. Previous state: {1}", name(),
                           StateName(prevState)));

  Animator* anim = animator.get();
  if (anim && hitParamHash != 0) {
    anim->SetBool(hitParamHash, true);
    Log::Message("[" + name() + "] Set animator parameter '" + HitParameter + "' to true");
  }

  const Vec3 direction = FlatDirection(hitOrigin, transform().position(), -transform().forward());
  // Example: damage 10 at scale 1 gives 3 + 0.2 * 10 = 5. Negative damage counts as 0, leaving the
  // base force of 3, and a scale of 0 is raised to 0.01.
  const float force = std::max(forceScale, kMinForceScale) *
                      (knockbackBaseForce + knockbackPerDamage * static_cast<float>(std::max(damage, 0)));
  Log::Message(fmt::format("[{0}] Knockback force: {1} (base={2}, perDamage={3})", name(), force,
                           knockbackBaseForce, knockbackPerDamage));

  // A new hit's reaction replaces the running one; the previous state recorded above is
  // then HitReact, so the rival ends up idle.
  if (!hitCo_.IsNone()) StopRoutine(hitCo_);
  Rigidbody* body = rb.get();
  if (useRigidbodyKnockback && body) {
    Log::Message("[" + name() + "] Using Rigidbody knockback");
    // A kinematic body ignores forces, so it is released for the impulse; HitReactRoutine makes it
    // kinematic again.
    body->isKinematic = false;
    body->AddForce(direction * force, ForceMode::Impulse);
    hitCo_ = StartRoutine(HitReactRoutine(direction, force, true));
  } else {
    Log::Message("[" + name() + "] Using transform-based knockback");
    hitCo_ = StartRoutine(HitReactRoutine(direction, force, false));
  }
}

Routine AI_Player::HitReactRoutine(Vec3 direction, float force, bool usedRb) {
  Log::Message(fmt::format("[{0}] HitReactRoutine started. usedRb={1}", name(), usedRb));
  if (usedRb) {
    const float window = std::max(knockbackPhysicsTime, 0.0f);
    Log::Message(fmt::format("[{0}] Starting Rigidbody physics window: {1}s", name(), window));
    for (float elapsed = 0; elapsed < window;) {
      co_await NextFrame{};
      elapsed += Time::deltaTime();
    }
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
  } else {
    Log::Message("[" + name() + "] Starting transform-based slide");
    const Vec3 start = transform().position();
    // A force of 5 slides the rival 5 * 0.4 = 2 units in 0.15 s.
    const Vec3 end = start + direction * force * kSlideShare;
    for (float elapsed = 0; elapsed < kSlideSeconds;) {
      transform().set_position(Lerp(start, end, Mathf::Clamp01(elapsed / kSlideSeconds)));
      co_await NextFrame{};
      elapsed += Time::deltaTime();
    }
    // The loop ends on the frame that passes 0.15 s without placing the rival again, so the last
    // stretch is set here.
    transform().set_position(end);
    Log::Message("[" + name() + "] Slide complete");
  }

  const float stun = Random::Range(hitStunDurationRange.x, hitStunDurationRange.y);
  // The stun begins after the knockback: with the default body push, 0.25 s plus 0.5 to 0.9 s in
  // all.
  hitRecoverAt = Now() + stun;
  Log::Message(fmt::format("[{0}] Stun duration: {1}s, recovering at: {2}", name(), stun, hitRecoverAt));
  while (Now() < hitRecoverAt) co_await NextFrame{};

  Animator* anim = animator.get();
  if (anim && hitParamHash != 0) {
    anim->SetBool(hitParamHash, false);
    Log::Message("[" + name() + "] Set animator parameter '" + HitParameter + "' to false");
  }
  if (AgentReady()) agent->isStopped = false;
  SetChaseSpeed(prevState == State::ChaseAttack);
  Log::Message(fmt::format("[{0}] Restoring state to: {1}", name(), StateName(prevState)));
  // Unlike RestorePrevStateOrIdle, this accepts ChaseAttack, so a rival hit in mid-chase goes on
  // after the same player.
  if (prevState == State::GoingToBuy && target) {
    state = State::GoingToBuy;
  } else if (prevState == State::Idle || prevState == State::Patrol ||
             prevState == State::ChaseAttack || prevState == State::InspectDoor ||
             prevState == State::Steal) {
    state = prevState;
  } else {
    EnterIdle(RandomIdleDuration());
  }
  nextThink = 0;
  hitCo_ = {};
  Log::Message(fmt::format("[{0}] HitReact complete, new state: {1}", name(), StateName(state)));
}

}  // namespace dz
