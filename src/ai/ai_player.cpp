#include "ai/ai_player.h"

#include <algorithm>

#include "ai/ai_wallet.h"
#include "ai/ground_direction.h"
#include "economy/base_slot.h"
#include "economy/detection_handler.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

constexpr float kMinAcceleration = 12;     // units/s², so that turns in a chase stay tight
constexpr float kMinAngularSpeed = 720;    // degrees/s
// Compared with a squared speed, so the walking pose needs more than 0.1 units/s.
constexpr float kMovingSqrSpeed = 0.01f;

// An empty name gives 0, which the users of the move and hit hashes test for before they pass a
// hash to the animator.
int HashOrZero(const std::string& name) { return name.empty() ? 0 : Animator::StringToHash(name); }

}  // namespace

// --- Creation and lifetime -------------------------------------------------------------

void AI_Player::Awake() {
  agent = Ref<NavMeshAgent>(GetComponent<NavMeshAgent>());
  rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
  if (!wallet) wallet = Ref<AIWallet>(GetComponent<AIWallet>());
  if (!patrolCenter) patrolCenter = Ref<Transform>(&transform());
  if (!animator) animator = Ref<Animator>(GetComponentInChildren<Animator>(true));
  // The probe belongs to the rival's base unless the scene says otherwise: one character
  // template then serves every base.
  if (DetectionHandler* probe = Probe(); probe && !probe->baseManager) probe->baseManager = myBase;

  if (NavMeshAgent* a = agent.get()) {
    a->stoppingDistance = desiredMeleeDistance;
    a->speed = baseSpeed;
    a->autoBraking = false;
    a->acceleration = std::max(a->acceleration, kMinAcceleration);
    a->angularSpeed = std::max(a->angularSpeed, kMinAngularSpeed);
  }

  // The scene may list the bases itself (in its own order); otherwise every active one.
  if (allBases.empty()) {
    for (BaseManager* base : gameObject().engine().FindObjectsOfType<BaseManager>()) {
      allBases.emplace_back(base);
    }
  }
  if (allBases.empty()) Log::Warning(name() + ": No BaseManager instances found to cache.");

  // The random draws keep this order: the first pause, the patrol's pause roll, the door
  // check, the first theft's consideration.
  idle_.Enter(RandomIdleDuration());
  patrol_.ScheduleNextIdleRoll();
  ScheduleNextDoorCheck();
  aggroStartDistance = std::min(aggroStartDistance, detectPlayerRadius);

  moveParamHash = HashOrZero(MoveParameter);
  attackParamHash = HashOrZero(AttackTrigger);
  hitParamHash = HashOrZero(HitParameter);
  h_BlendIdle = HashOrZero(BlendIdleParam);
  h_BlendMove = HashOrZero(BlendMoveParam);

  RollNextStealConsider();
  nextStealAllowedAt = 0;
}

void AI_Player::Subscribe() {
  Unsubscribe();
  if (BaseManager* base = myBase.get()) {
    base->OnSteal.Add(this, &AI_Player::AlertChasePlayer);
    base->OnOwnerCredited.Add(this, &AI_Player::CollectGeneratedMoney);  // its base's sales
    subscribedBase_ = myBase;
  }
}

void AI_Player::Unsubscribe() {
  if (BaseManager* base = subscribedBase_.get()) {
    base->OnSteal.Remove(this, &AI_Player::AlertChasePlayer);
    base->OnOwnerCredited.Remove(this, &AI_Player::CollectGeneratedMoney);
  }
  subscribedBase_.reset();
}

void AI_Player::OnEnable() {
  if (!myBase) {
    Log::Warning(name() + ": myBase is not assigned; the base's theft alarm is not heard.");
    return;
  }
  Subscribe();
}

void AI_Player::Start() {
  // Covers a base that was assigned only after OnEnable had found none.
  if (myBase) Subscribe();
  if (!CharacterWeapons) {
    CharacterWeapons = Ref<dz::CharacterWeapons>(GetComponentInChildren<dz::CharacterWeapons>(true));
  }
  if (!CharacterWeapons) {
    Log::Warning(name() + ": CharacterWeapons not found; attacks will not deal damage.");
  }
}

void AI_Player::OnDisable() {
  if (Animator* anim = animator.get(); anim && moveParamHash != 0) anim->SetBool(moveParamHash, false);
  // Switching off stops the attack and hit routines: a rival switched on again must not
  // wait for their ends for ever.
  swing_.Abandon();
  hitReact_.Abandon();
  SetWeaponDamage(false);
  SetHoldingAnimation(false);
  SetChaseSpeed(false);
  chase_.ForgetThief();
  Unsubscribe();
}

void AI_Player::OnDestroy() { Unsubscribe(); }

DetectionHandler* AI_Player::Probe() const {
  return GetComponentInChildren<DetectionHandler>(true);
}

BaseSlot* AI_Player::ChosenStealSlot() const { return CurrentStealSlot.get(); }

void AI_Player::CollectGeneratedMoney(int money) {
  if (money > 0 && wallet) wallet->AddMoney(money);
}

// --- The frame -------------------------------------------------------------------------

void AI_Player::Update() {
  const float now = Now();
  // 1. The state's work, after the player scan where the state listens for one; a chase
  // the scan starts has its first tick at once.
  if (CurrentState().ScansBeforeTick() && now >= nextScanAt) {
    nextScanAt = now + scanEvery;
    ScanForPlayer();
  }
  CurrentState().Tick();
  // 2. The decision step.
  if (now >= nextThink) {
    nextThink = now + thinkEvery;
    if (CurrentState().IsNeutral()) DecideNextAction_Neutral();
  }
  // 3. The door check.
  if (CurrentState().WatchesDoorTimer() && now >= nextDoorCheckAt) TryStartDoorCheck();
  // 4. The walking pose.
  UpdateAnimatorMoveBool();
}

RivalState& AI_Player::StateObject(State id) {
  switch (id) {
    case State::Idle: return idle_;
    case State::Patrol: return patrol_;
    case State::GoingToBuy: return buying_;
    case State::ChaseAttack: return chase_;
    case State::InspectDoor: return door_;
    case State::HitReact: return hitReact_;
    case State::Steal: return steal_;
    case State::CarryStolen: return carry_;
  }
  return idle_;
}

void AI_Player::ResumeOrIdle(State interruption) {
  if (StateObject(prevState).ResumesAfter(interruption)) {
    state = prevState;
  } else {
    idle_.Enter(RandomIdleDuration());
  }
}

void AI_Player::RestAfterTask() {
  if (idleAfterBuy) {
    idle_.Enter(RandomIdleDuration());
  } else {
    patrol_.Enter();
  }
}

// --- Shared by the states --------------------------------------------------------------

float AI_Player::RandomIdleDuration() const { return Uniform(idleDurationRange); }

float AI_Player::Now() const { return Time::time(); }

float AI_Player::Uniform(Vec2 range) { return Random::Range(range.x, range.y); }

bool AI_Player::AgentReady() const {
  const NavMeshAgent* a = agent.get();
  return a && a->isOnNavMesh();
}

float AI_Player::DistanceTo(Vec3 point) const { return Magnitude(point - transform().position()); }

Vec3 AI_Player::SnapToNavMesh(Vec3 point, float maxDistance, Vec3 fallback) const {
  NavMeshHit hit;
  if (NavMesh::SamplePosition(point, hit, maxDistance, NavMesh::kAllAreas)) return hit.position;
  return fallback;
}

void AI_Player::SetChaseSpeed(bool chasing) {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  // Worked out from baseSpeed rather than from the current speed, so repeated calls do not add up.
  // A multiplier below 1 counts as 1: a base speed of 4 gives a chase speed of 6 with 1.5, and 4
  // with 0.5.
  a->speed = baseSpeed * (chasing ? std::max(1.0f, chaseSpeedMultiplier) : 1.0f);
}

void AI_Player::FaceTarget(Vec3 point) {
  const Vec3 direction = Flat(point - transform().position());
  if (SqrMagnitude(direction) < kFlatSqrLength) return;
  const Quat wanted = Quat::LookRotation(direction);
  transform().set_rotation(RotateTowards(transform().rotation(), wanted,
                                         faceRotationSpeed * Time::deltaTime()));
}

void AI_Player::SetWeaponDamage(bool on) {
  if (!on && swing_.IsDamageWindowOpen()) return;
  if (dz::CharacterWeapons* weapons = CharacterWeapons.get()) weapons->EnableWeaponDamage(on);
}

void AI_Player::SetHoldingAnimation(bool isHolding) {
  Animator* anim = animator.get();
  if (!useHoldingAnimation || !anim) return;
  const float value = isHolding ? 1.0f : 0.0f;
  if (h_BlendIdle != 0) anim->SetFloat(h_BlendIdle, value);
  if (h_BlendMove != 0) anim->SetFloat(h_BlendMove, value);
}

void AI_Player::UpdateAnimatorMoveBool() {
  Animator* anim = animator.get();
  const NavMeshAgent* a = agent.get();
  if (!anim || !a) return;
  // Having a path is not enough: a blocked agent keeps its path while standing still, so its real
  // velocity is tested as well.
  const bool moving = a->isOnNavMesh() && !a->isStopped && (a->hasPath() || a->pathPending()) &&
                      SqrMagnitude(a->velocity()) > kMovingSqrSpeed;
  if (moveParamHash != 0) {
    anim->SetBool(moveParamHash, moving);
  } else {
    anim->SetBool(MoveParameter, moving);
  }
}

}  // namespace dz
