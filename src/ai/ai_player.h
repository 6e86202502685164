// AI_Player: a rival on the navigation mesh. It owns a base and a wallet; it wanders around
// a patrol centre, buys roaming DeduzIzos it can afford, now and then walks to its own lock
// stand to lock the door and collect its base's money, chases and hits intruders, reacts to
// hits, and steals from other bases. One state machine runs every frame, with a decision
// step every thinkEvery seconds and a player scan every scanEvery seconds.
//
// ai_player.cpp: creation, the frame loop, idle, patrol, buying and the door check;
// ai_player_combat.cpp: the scan, the alarm, chasing, spacing, attacks and hits;
// ai_player_steal.cpp: choosing a theft, the walk, carrying the loot home.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "economy/base_manager.h"
#include "economy/slot_thief.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/foundation/math.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/rigidbody.h"
#include "player/character_weapons.h"
#include "player/weapon_damage_handler.h"

namespace dz {

class AIWallet;
class BaseSlot;
class Collider;
class DeduzIzoController;
class DetectionHandler;
class ThirdPersonController;

class AI_Player : public Component, public HitReceiver, public SlotThief {
 public:
  enum class State { Idle, Patrol, GoingToBuy, ChaseAttack, InspectDoor, HitReact, Steal, CarryStolen };

  // World references.
  Ref<BaseManager> myBase;
  Ref<AIWallet> wallet;          // the one on this object when unset
  Ref<Transform> patrolCenter;   // the rival itself when unset (the centre moves with it)

  // Perception, movement and speed (units, units/s).
  LayerMask deduzizoMask = LayerMask::Layer(3);
  float detectRadius = 12;
  float minBuyDistance = 1.5f;
  float patrolRadius = 10;
  float repathMargin = 0.25f;
  float baseSpeed = 3.5f;
  float chaseSpeedMultiplier = 1.35f;  // values below 1 count as 1
  float faceRotationSpeed = 500;       // degrees/s

  // Buying.
  int buyReserve = 50;  // targets a DeduzIzo only when money >= buyReserve + price
  float thinkEvery = 1;
  float buyCooldown = 1;

  // Animator.
  Ref<Animator> animator;
  std::string MoveParameter = "IsMove";

  // Idle and patrol pauses.
  Vec2 idleDurationRange{1, 2};
  bool idleAfterBuy = true;
  bool patrolIdleEnabled = true;
  Vec2 patrolIdleIntervalRange{3, 6};
  float patrolIdleChance = 0.2f;
  float nextPatrolIdleRollAt = 0;

  // Player and combat.
  LayerMask playerMask = LayerMask::Layer(1);
  float detectPlayerRadius = 15;
  float aggroStartDistance = 10;  // at most detectPlayerRadius (clamped at creation)
  float losePlayerDistance = 22;
  float attackRange = 2;
  float attackCooldown = 1.2f;
  std::string AttackTrigger = "Attack";
  Event<> onAttack;
  float attackWindup = 0.25f;
  float attackActiveWindow = 0.6f;
  float attackRecovery = 0.65f;
  bool allowAttackWhileMoving = true;
  bool microStopDuringActive = false;
  float chaseRepathInterval = 0.1f;
  float _nextChaseRepathAt = 0;
  float desiredMeleeDistance = 1.6f;
  float minSeparation = 1.1f;
  float circleRepathInterval = 0.2f;
  float nextCircleRepathAt = 0;
  Event<> onAlerted;
  bool alertOverridesBuying = true;
  float forcedChaseLeashGrace = 3;
  float forcedChaseUntil = 0;

  // Door check.
  Vec2 doorCheckIntervalRange{8, 14};
  float doorCheckArrivalDistance = 1.2f;
  bool cancelDoorRunIfDoorLocks = true;
  float nextDoorCheckAt = 0;

  // Hits and the weapon.
  std::string HitParameter = "IsHit";
  Vec2 hitStunDurationRange{0.5f, 0.9f};
  float knockbackBaseForce = 3;
  float knockbackPerDamage = 0.2f;
  float knockbackPhysicsTime = 0.25f;
  bool useRigidbodyKnockback = true;
  Ref<dz::CharacterWeapons> CharacterWeapons;  // the one on this object when unset at start

  // Stealing.
  bool enableStealing = true;
  bool prioritizePlayerBase = false;
  BaseID playerBaseId = BaseID::PlayerBase;
  float stealArrivalDistance = 1.2f;
  std::vector<Ref<BaseManager>> allBases;  // every base of the scene, cached at creation
  Ref<BaseManager> stealTargetBase;
  Ref<BaseSlot> CurrentStealSlot;
  bool useStealCooldown = true;
  Vec2 stealDecisionRollRange{5, 9};
  float stealCooldownOnSuccess = 12;
  float stealCooldownOnFail = 6;
  float nextStealConsiderAt = 0;
  float nextStealAllowedAt = 0;
  Ref<Transform> carryAnchor;        // authored, not used: the loot hangs from the probe's hands
  bool autoParentCarriedItem = true;  // authored, not used
  Event<> onBeginCarryStolen;
  Event<> onReachHomeWithStolen;
  Event<> onCarryInterruptedByHit;
  bool isCarryingStolen = false;
  Ref<Transform> carriedItem;
  Ref<BaseSlot> carriedFromSlot;
  bool useHoldingAnimation = true;
  std::string BlendIdleParam = "Blend_Idle_ID";
  std::string BlendMoveParam = "Blend_Move_ID";
  int h_BlendIdle = 0;
  int h_BlendMove = 0;

  // Optimisation and runtime state.
  static constexpr int kScanBufferSize = 24;
  float scanEvery = 0.15f;
  float nextScanAt = 0;
  std::array<Collider*, kScanBufferSize> scanHits{};  // one buffer for both scans
  NavMeshPath reusablePath;
  int moveParamHash = 0;
  int attackParamHash = 0;
  int hitParamHash = 0;
  Ref<Rigidbody> rb;
  float hitRecoverAt = 0;
  Ref<NavMeshAgent> agent;
  float nextThink = 0;
  float nextBuyAllowed = 0;
  Ref<DeduzIzoController> target;
  State state = State::Idle;
  State prevState = State::Idle;
  float idleUntil = 0;
  Ref<Transform> player;
  Ref<ThirdPersonController> playerTPC;
  float nextAttackAt = 0;
  bool isAttacking = false;
  bool _damageLockActive = false;
  Ref<DetectionHandler> _stealDetection;
  bool _stealPursuitActive = false;

  // What this rival did in this run, for the session report.
  struct Tally {
    int purchases = 0;
    int theftsFromPlayer = 0;
    int theftsFromRivals = 0;
    int lootReturnedByHits = 0;  // stolen DeduzIzos a hit sent back to their base
  };
  Tally tally;

  // Hooks.
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Operations (ai_player.cpp).
  Transform* HomeCollectionPoint() const;
  void EnterIdle(float duration);
  float RandomIdleDuration() const;
  void ScheduleNextPatrolIdleRoll();
  void ScheduleNextDoorCheck();
  Vec3 RandomPointNear(Vec3 center, float radius) const;
  Vec3 SnapToNavMesh(Vec3 point, float maxDistance, Vec3 fallback) const;
  void SetChaseSpeed(bool chasing);
  void UpdateAnimatorMoveBool();
  DeduzIzoController* FindNearestAffordableDeduzizo();
  bool CanBuy(const DeduzIzoController& deduzIzo) const;
  void TryBuyTarget();
  void CollectGeneratedMoney(int money);
  bool IsDoorUnlocked_Safe() const;
  void TryStartDoorCheck();
  void DecideNextAction_Neutral();

  // Fighting (ai_player_combat.cpp).
  void ScanForPlayer();
  void AlertChasePlayer(Transform* intruder, float forceSeconds);
  void ChaseAttackTick();
  void ApplyHit(int damage, Vec3 hitOrigin, float forceScale) override;
  bool IsStealPursuitOngoing() const;
  void SetWeaponDamage(bool on);
  void FaceTarget(Vec3 point);
  void MaintainCombatSpacing(Vec3 targetPosition);
  Vec3 GetPointOnRingNearMe(Vec3 targetPosition, float radius) const;
  bool HasCompletePath(Vec3 point);
  void RestorePrevStateOrIdle();
  void ResetAttackBool();

  // Stealing (ai_player_steal.cpp).
  bool TryFindStealTarget(BaseManager*& chosenBase, BaseSlot*& chosenSlot) const;
  void RollNextStealConsider();
  void StartSteal(BaseManager* targetBase, BaseSlot* slot);
  void StealTick();
  void CarryStolenTick();
  void BeginCarryStolen() override;
  void ConfirmArrivedAtCollectionPoint();
  void ClearCarryPayload(bool keepVisual);
  void SetHoldingAnimation(bool isHolding);

  // SlotThief.
  bool IsOutStealing() const override { return state == State::Steal; }
  BaseSlot* ChosenStealSlot() const override;

  // The interaction probe on this object, which carries the loot; null when none.
  DetectionHandler* Probe() const;

  static void Fields(FieldList<AI_Player>& f);

 private:
  void IdleTick();
  void PatrolTick();
  void GoingToBuyTick();
  void InspectDoorTick();
  void RunStateTick();
  // After a purchase walk, a theft or a carry: a pause when idleAfterBuy, else on patrol.
  void RestAfterTask();
  void StartChase(Transform& intruder, ThirdPersonController* controller);
  void EndChase();
  void ClearStealPursuit();
  bool AgentReady() const;
  float Now() const;
  static float Uniform(Vec2 range);
  float StoppingDistance() const;
  float DistanceTo(Vec3 point) const;
  Routine AttackRoutine();
  Routine HitReactRoutine(Vec3 direction, float force, bool usedRb);
  Routine WaitSeconds(float seconds);
  void FacePlayerIfAny();
  void SetAttackAnimation(bool on);
  void Subscribe();
  void Unsubscribe();

  Ref<BaseManager> subscribedBase_;
  RoutineHandle attackCo_;
  RoutineHandle hitCo_;
};

// The state's name as the log lines write it ("Patrol").
const char* StateName(AI_Player::State state);

}  // namespace dz
