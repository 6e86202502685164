#include "ai/ai_player.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

#include "ai/ai_wallet.h"
#include "economy/base_lock_trigger.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "economy/detection_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"

namespace dz {
namespace {

constexpr float kMinAcceleration = 12;     // units/s², so that turns in a chase stay tight
constexpr float kMinAngularSpeed = 720;    // degrees/s
constexpr float kMinIdleSeconds = 0.01f;
constexpr int kPatrolPointTries = 6;
constexpr float kPatrolPointSnap = 2;      // units from a random point to the mesh
constexpr float kStandSnap = 2;            // units from the lock stand to the mesh
constexpr float kBuyArrivalSlack = 0.1f;
constexpr float kDoorArrivalSlack = 0.05f;
constexpr float kMovingSqrSpeed = 0.01f;

int HashOrZero(const std::string& name) { return name.empty() ? 0 : Animator::StringToHash(name); }

}  // namespace

DZ_REGISTER_COMPONENT(AI_Player);

const char* StateName(AI_Player::State state) {
  switch (state) {
    case AI_Player::State::Idle: return "Idle";
    case AI_Player::State::Patrol: return "Patrol";
    case AI_Player::State::GoingToBuy: return "GoingToBuy";
    case AI_Player::State::ChaseAttack: return "ChaseAttack";
    case AI_Player::State::InspectDoor: return "InspectDoor";
    case AI_Player::State::HitReact: return "HitReact";
    case AI_Player::State::Steal: return "Steal";
    case AI_Player::State::CarryStolen: return "CarryStolen";
  }
  return "Idle";
}

void AI_Player::Fields(FieldList<AI_Player>& f) {
  f("myBase", &AI_Player::myBase)("wallet", &AI_Player::wallet)("patrolCenter",
                                                                &AI_Player::patrolCenter)(
      "deduzizoMask", &AI_Player::deduzizoMask)("detectRadius", &AI_Player::detectRadius)(
      "minBuyDistance", &AI_Player::minBuyDistance)("patrolRadius", &AI_Player::patrolRadius)(
      "repathMargin", &AI_Player::repathMargin)("baseSpeed", &AI_Player::baseSpeed)(
      "chaseSpeedMultiplier", &AI_Player::chaseSpeedMultiplier)(
      "faceRotationSpeed", &AI_Player::faceRotationSpeed)("buyReserve", &AI_Player::buyReserve)(
      "thinkEvery", &AI_Player::thinkEvery)("buyCooldown", &AI_Player::buyCooldown)(
      "animator", &AI_Player::animator)("MoveParameter", &AI_Player::MoveParameter)(
      "idleDurationRange", &AI_Player::idleDurationRange)("idleAfterBuy",
                                                          &AI_Player::idleAfterBuy)(
      "patrolIdleEnabled", &AI_Player::patrolIdleEnabled)(
      "patrolIdleIntervalRange", &AI_Player::patrolIdleIntervalRange)(
      "patrolIdleChance", &AI_Player::patrolIdleChance)("playerMask", &AI_Player::playerMask)(
      "detectPlayerRadius", &AI_Player::detectPlayerRadius)(
      "aggroStartDistance", &AI_Player::aggroStartDistance)(
      "losePlayerDistance", &AI_Player::losePlayerDistance)("attackRange",
                                                            &AI_Player::attackRange)(
      "attackCooldown", &AI_Player::attackCooldown)("AttackTrigger", &AI_Player::AttackTrigger)(
      "attackWindup", &AI_Player::attackWindup)("attackActiveWindow",
                                                &AI_Player::attackActiveWindow)(
      "attackRecovery", &AI_Player::attackRecovery)("allowAttackWhileMoving",
                                                    &AI_Player::allowAttackWhileMoving)(
      "microStopDuringActive", &AI_Player::microStopDuringActive)(
      "chaseRepathInterval", &AI_Player::chaseRepathInterval)(
      "desiredMeleeDistance", &AI_Player::desiredMeleeDistance)("minSeparation",
                                                                &AI_Player::minSeparation)(
      "circleRepathInterval", &AI_Player::circleRepathInterval)(
      "alertOverridesBuying", &AI_Player::alertOverridesBuying)(
      "forcedChaseLeashGrace", &AI_Player::forcedChaseLeashGrace)(
      "doorCheckIntervalRange", &AI_Player::doorCheckIntervalRange)(
      "doorCheckArrivalDistance", &AI_Player::doorCheckArrivalDistance)(
      "cancelDoorRunIfDoorLocks", &AI_Player::cancelDoorRunIfDoorLocks)(
      "HitParameter", &AI_Player::HitParameter)("hitStunDurationRange",
                                                &AI_Player::hitStunDurationRange)(
      "knockbackBaseForce", &AI_Player::knockbackBaseForce)(
      "knockbackPerDamage", &AI_Player::knockbackPerDamage)(
      "knockbackPhysicsTime", &AI_Player::knockbackPhysicsTime)(
      "useRigidbodyKnockback", &AI_Player::useRigidbodyKnockback)(
      "CharacterWeapons", &AI_Player::CharacterWeapons)("enableStealing",
                                                        &AI_Player::enableStealing)(
      "prioritizePlayerBase", &AI_Player::prioritizePlayerBase)("playerBaseId",
                                                                &AI_Player::playerBaseId)(
      "stealArrivalDistance", &AI_Player::stealArrivalDistance)("allBases", &AI_Player::allBases)(
      "useStealCooldown", &AI_Player::useStealCooldown)(
      "stealDecisionRollRange", &AI_Player::stealDecisionRollRange)(
      "stealCooldownOnSuccess", &AI_Player::stealCooldownOnSuccess)(
      "stealCooldownOnFail", &AI_Player::stealCooldownOnFail)("carryAnchor",
                                                              &AI_Player::carryAnchor)(
      "autoParentCarriedItem", &AI_Player::autoParentCarriedItem)(
      "useHoldingAnimation", &AI_Player::useHoldingAnimation)("BlendIdleParam",
                                                              &AI_Player::BlendIdleParam)(
      "BlendMoveParam", &AI_Player::BlendMoveParam)("scanEvery", &AI_Player::scanEvery);
}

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

  EnterIdle(RandomIdleDuration());
  ScheduleNextPatrolIdleRoll();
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
  attackCo_ = {};
  hitCo_ = {};
  isAttacking = false;
  ResetAttackBool();
  if (state == State::HitReact) {
    if (Animator* anim = animator.get(); anim && hitParamHash != 0) anim->SetBool(hitParamHash, false);
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
    EnterIdle(RandomIdleDuration());
  }
  _damageLockActive = false;
  SetWeaponDamage(false);
  SetHoldingAnimation(false);
  SetChaseSpeed(false);
  ClearStealPursuit();
  Unsubscribe();
}

void AI_Player::OnDestroy() { Unsubscribe(); }

DetectionHandler* AI_Player::Probe() const {
  return GetComponentInChildren<DetectionHandler>(true);
}

BaseSlot* AI_Player::ChosenStealSlot() const { return CurrentStealSlot.get(); }

// --- Small helpers ---------------------------------------------------------------------

float AI_Player::Now() const { return Time::time(); }

float AI_Player::Uniform(Vec2 range) { return Random::Range(range.x, range.y); }

bool AI_Player::AgentReady() const {
  const NavMeshAgent* a = agent.get();
  return a && a->isOnNavMesh();
}

float AI_Player::StoppingDistance() const {
  const NavMeshAgent* a = agent.get();
  return a ? a->stoppingDistance : 0.0f;
}

float AI_Player::DistanceTo(Vec3 point) const { return Magnitude(point - transform().position()); }

Transform* AI_Player::HomeCollectionPoint() const {
  const BaseManager* base = myBase.get();
  GameObject* point = base ? base->CollectionPoint.get() : nullptr;
  return point ? &point->transform() : nullptr;
}

void AI_Player::EnterIdle(float duration) {
  state = State::Idle;
  SetChaseSpeed(false);
  idleUntil = Now() + std::max(duration, kMinIdleSeconds);
  if (AgentReady()) {
    agent->isStopped = true;
    agent->ResetPath();
  }
}

float AI_Player::RandomIdleDuration() const { return Uniform(idleDurationRange); }

void AI_Player::ScheduleNextPatrolIdleRoll() {
  nextPatrolIdleRollAt = Now() + Uniform(patrolIdleIntervalRange);
}

void AI_Player::ScheduleNextDoorCheck() { nextDoorCheckAt = Now() + Uniform(doorCheckIntervalRange); }

Vec3 AI_Player::RandomPointNear(Vec3 center, float radius) const {
  for (int attempt = 0; attempt < kPatrolPointTries; ++attempt) {
    // A uniform point inside the unit circle: the square's corners are drawn again.
    Vec2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    for (int redraw = 0; redraw < 8 && p.x * p.x + p.y * p.y > 1; ++redraw) {
      p = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    }
    const Vec3 candidate = center + Vec3{p.x * radius, 0, p.y * radius};
    NavMeshHit hit;
    if (NavMesh::SamplePosition(candidate, hit, kPatrolPointSnap, NavMesh::kAllAreas)) {
      return hit.position;
    }
  }
  return transform().position();
}

Vec3 AI_Player::SnapToNavMesh(Vec3 point, float maxDistance, Vec3 fallback) const {
  NavMeshHit hit;
  if (NavMesh::SamplePosition(point, hit, maxDistance, NavMesh::kAllAreas)) return hit.position;
  return fallback;
}

void AI_Player::SetChaseSpeed(bool chasing) {
  NavMeshAgent* a = agent.get();
  if (!a) return;
  a->speed = baseSpeed * (chasing ? std::max(1.0f, chaseSpeedMultiplier) : 1.0f);
}

void AI_Player::UpdateAnimatorMoveBool() {
  Animator* anim = animator.get();
  const NavMeshAgent* a = agent.get();
  if (!anim || !a) return;
  const bool moving = a->isOnNavMesh() && !a->isStopped && (a->hasPath() || a->pathPending()) &&
                      SqrMagnitude(a->velocity()) > kMovingSqrSpeed;
  if (moveParamHash != 0) {
    anim->SetBool(moveParamHash, moving);
  } else {
    anim->SetBool(MoveParameter, moving);
  }
}

// --- The frame -------------------------------------------------------------------------

void AI_Player::Update() {
  const float now = Now();
  // 1. The state's work; outside a chase, a hit and a carry the player scan comes first.
  switch (state) {
    case State::ChaseAttack: ChaseAttackTick(); break;
    case State::HitReact: break;  // the hit routine runs on its own
    case State::CarryStolen: CarryStolenTick(); break;
    default:
      if (now >= nextScanAt) {
        nextScanAt = now + scanEvery;
        ScanForPlayer();
      }
      RunStateTick();
      break;
  }
  // 2. The decision step.
  if (now >= nextThink) {
    nextThink = now + thinkEvery;
    if (state == State::Idle || state == State::Patrol) {
      DecideNextAction_Neutral();
    } else if (state == State::ChaseAttack) {
      UpdateAnimatorMoveBool();
      return;
    }
  }
  // 3. The door check.
  const bool mayCheckDoor = state == State::Idle || state == State::Patrol ||
                            state == State::GoingToBuy || state == State::InspectDoor;
  if (mayCheckDoor && now >= nextDoorCheckAt) TryStartDoorCheck();
  // 4. The walking pose.
  UpdateAnimatorMoveBool();
}

void AI_Player::RunStateTick() {
  switch (state) {
    case State::Idle: IdleTick(); break;
    case State::Patrol: PatrolTick(); break;
    case State::GoingToBuy: GoingToBuyTick(); break;
    case State::ChaseAttack: ChaseAttackTick(); break;
    case State::InspectDoor: InspectDoorTick(); break;
    case State::HitReact: break;
    case State::Steal: StealTick(); break;
    case State::CarryStolen: CarryStolenTick(); break;
  }
}

void AI_Player::RestAfterTask() {
  if (idleAfterBuy) {
    EnterIdle(RandomIdleDuration());
  } else {
    state = State::Patrol;
  }
}

void AI_Player::IdleTick() {
  if (Now() < idleUntil) return;
  if (AgentReady()) agent->isStopped = false;
  state = State::Patrol;
  nextThink = 0;
  ScheduleNextPatrolIdleRoll();
}

void AI_Player::PatrolTick() {
  if (!AgentReady()) return;
  NavMeshAgent& a = *agent;
  SetChaseSpeed(false);
  const bool needsPoint = !a.pathPending() &&
                          (!a.hasPath() || a.remainingDistance() <= a.stoppingDistance + repathMargin);
  if (needsPoint) {
    const Transform* centre = patrolCenter.get();
    a.SetDestination(RandomPointNear(centre ? centre->position() : transform().position(), patrolRadius));
  }
  if (patrolIdleEnabled && Now() >= nextPatrolIdleRollAt) {
    ScheduleNextPatrolIdleRoll();
    if (Random::value() <= patrolIdleChance) EnterIdle(RandomIdleDuration());
  }
}

// --- Buying ----------------------------------------------------------------------------

void AI_Player::DecideNextAction_Neutral() {
  if (!wallet || !myBase) return;
  const Vec3 here = transform().position();
  constexpr float kNone = std::numeric_limits<float>::infinity();

  DeduzIzoController* buy = FindNearestAffordableDeduzizo();
  const float buyDistance = buy ? SqrMagnitude(buy->transform().position() - here) : kNone;

  BaseManager* stealBase = nullptr;
  BaseSlot* stealSlot = nullptr;
  const float now = Now();
  if (!useStealCooldown) {
    TryFindStealTarget(stealBase, stealSlot);
  } else if (now >= nextStealAllowedAt && now >= nextStealConsiderAt) {
    TryFindStealTarget(stealBase, stealSlot);
    RollNextStealConsider();
  }
  const float stealDistance =
      stealSlot ? SqrMagnitude(stealSlot->transform().position() - here) : kNone;

  if (!buy && !stealSlot) return;
  if (buy && (!stealSlot || buyDistance <= stealDistance)) {
    target = Ref<DeduzIzoController>(buy);
    state = State::GoingToBuy;
    return;
  }
  StartSteal(stealBase, stealSlot);
  if (useStealCooldown) nextStealAllowedAt = now + stealCooldownOnSuccess;
}

DeduzIzoController* AI_Player::FindNearestAffordableDeduzizo() {
  const Vec3 here = transform().position();
  const int count = Physics::OverlapSphereNonAlloc(here, detectRadius, std::span<Collider*>(scanHits),
                                                   deduzizoMask);
  DeduzIzoController* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    Collider* hit = scanHits[i];
    scanHits[i] = nullptr;
    DeduzIzoController* d = hit ? hit->GetComponentInParent<DeduzIzoController>(true) : nullptr;
    if (!d || !CanBuy(*d)) continue;
    const float distance = Magnitude(d->transform().position() - here);
    if (distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  return best;
}

bool AI_Player::CanBuy(const DeduzIzoController& deduzIzo) const {
  const AIWallet* w = wallet.get();
  if (!w || !deduzIzo.IsRoaming() || !deduzIzo.deduzIzoStats) return false;
  // A base whose free slots are all promised, and which may not sell to make room, would
  // only refuse the purchase at the end of the walk.
  const BaseManager* base = myBase.get();
  if (!base || (!base->HasUnreservedSlot() && !base->ReplaceExistingDeduzIzos)) return false;
  return static_cast<int64_t>(w->money) >=
         static_cast<int64_t>(buyReserve) + deduzIzo.deduzIzoStats->deduzIzoPrice;
}

void AI_Player::GoingToBuyTick() {
  DeduzIzoController* d = target.get();
  if (!d) return EnterIdle(RandomIdleDuration());
  if (!AgentReady()) return;
  NavMeshAgent& a = *agent;
  SetChaseSpeed(false);
  a.isStopped = false;
  a.SetDestination(d->transform().position());
  if (a.pathPending()) return;
  if (a.remainingDistance() > std::max(minBuyDistance, a.stoppingDistance + kBuyArrivalSlack)) return;
  if (Now() >= nextBuyAllowed) {
    TryBuyTarget();
    nextBuyAllowed = Now() + buyCooldown;
  }
  target.reset();
  RestAfterTask();
}

void AI_Player::TryBuyTarget() {
  DeduzIzoController* d = target.get();
  AIWallet* w = wallet.get();
  BaseManager* base = myBase.get();
  if (!d || !w || !base) return;
  if (!d->TryBuyForAI(base, w->money)) {
    Log::Message("[AI BUY] FAILED");
    return;
  }
  ++tally.purchases;
  const int price = d->deduzIzoStats ? d->deduzIzoStats->deduzIzoPrice : 0;
  Log::Message(fmt::format("[AI BUY] {0} bought {1} for {2}. Remaining cash: {3}", name(),
                           d->gameObject().name(), price, w->money));
}

// --- The door check --------------------------------------------------------------------

void AI_Player::CollectGeneratedMoney(int money) {
  if (money > 0 && wallet) wallet->AddMoney(money);
}

bool AI_Player::IsDoorUnlocked_Safe() const {
  const BaseManager* base = myBase.get();
  return base && !base->isLocked;
}

void AI_Player::TryStartDoorCheck() {
  const bool busy = state >= State::GoingToBuy;  // GoingToBuy up to CarryStolen
  BaseManager* base = myBase.get();
  BaseLockTrigger* stand = base ? base->_BaseLockTrigger.get() : nullptr;
  if (busy || !stand || base->isLocked) return ScheduleNextDoorCheck();
  state = State::InspectDoor;
  SetChaseSpeed(false);
  if (AgentReady()) {
    agent->isStopped = false;
    const Vec3 here = transform().position();
    agent->SetDestination(SnapToNavMesh(stand->transform().position(), kStandSnap, here));
  }
}

void AI_Player::InspectDoorTick() {
  if (!AgentReady()) return;
  NavMeshAgent& a = *agent;
  if (!cancelDoorRunIfDoorLocks || IsDoorUnlocked_Safe()) {
    if (a.pathPending()) return;
    if (a.remainingDistance() > std::max(doorCheckArrivalDistance, a.stoppingDistance + kDoorArrivalSlack)) {
      return;
    }
    if (myBase && wallet) CollectGeneratedMoney(myBase->Get_GeneratedMoney_AI());
  }
  state = State::Patrol;
  ScheduleNextDoorCheck();
}

}  // namespace dz
