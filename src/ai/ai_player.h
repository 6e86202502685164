// AI_Player: a rival on the navigation mesh. It owns a base and a wallet; it wanders around
// a patrol centre, buys roaming DeduzIzos it can afford, now and then walks to its own lock
// stand to lock the door and collect its base's money, chases and hits intruders, reacts to
// hits, and steals from other bases. Its behaviour is one state object at a time
// (rival_state.h; one file per state); the component holds the data they share, the
// current state's name and the frame loop, with a decision step every thinkEvery seconds
// and a player scan every scanEvery seconds.
//
// ai_player.cpp: creation, lifetime and the frame loop; ai_player_fields.cpp: the authored
// fields; ai_player_decision.cpp: the decision step (buy or steal) and the door timer;
// ai_player_perception.cpp: the player scan and the base's theft alarm.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ai/attack_swing.h"
#include "ai/carry_stolen_state.h"
#include "ai/chase_attack_state.h"
#include "ai/going_to_buy_state.h"
#include "ai/hit_react_state.h"
#include "ai/idle_state.h"
#include "ai/door_check_state.h"
#include "ai/patrol_state.h"
#include "ai/rival_state.h"
#include "ai/steal_state.h"
#include "economy/base_manager.h"
#include "economy/slot_thief.h"
#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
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
  using State = RivalStateId;

  // World references.
  Ref<BaseManager> myBase;
  Ref<AIWallet> wallet;         // the one on this object when unset
  Ref<Transform> patrolCenter;  // the rival itself when unset (the centre moves with it)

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
  float desiredMeleeDistance = 1.6f;
  float minSeparation = 1.1f;
  float circleRepathInterval = 0.2f;
  Event<> onAlerted;
  bool alertOverridesBuying = true;
  float forcedChaseLeashGrace = 3;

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
  Ref<BaseSlot> CurrentStealSlot;
  bool useStealCooldown = true;
  Vec2 stealDecisionRollRange{5, 9};
  float stealCooldownOnSuccess = 12;
  float stealCooldownOnFail = 6;
  float nextStealConsiderAt = 0;
  float nextStealAllowedAt = 0;
  Event<> onBeginCarryStolen;
  Event<> onReachHomeWithStolen;
  Event<> onCarryInterruptedByHit;
  bool isCarryingStolen = false;
  bool useHoldingAnimation = true;
  std::string BlendIdleParam = "Blend_Idle_ID";
  std::string BlendMoveParam = "Blend_Move_ID";
  int h_BlendIdle = 0;
  int h_BlendMove = 0;

  // Optimisation and runtime state shared by the states.
  static constexpr int kScanBufferSize = 24;
  float scanEvery = 0.15f;
  float nextScanAt = 0;
  std::array<Collider*, kScanBufferSize> scanHits{};  // one buffer for both scans
  NavMeshPath reusablePath;
  int moveParamHash = 0;
  int attackParamHash = 0;
  int hitParamHash = 0;
  Ref<Rigidbody> rb;
  Ref<NavMeshAgent> agent;
  float nextThink = 0;
  Ref<DeduzIzoController> target;  // what GoingToBuy walks to
  // The current state. Setting it directly switches behaviour without the state's entry
  // work (the tests and benchmarks put a rival on patrol so).
  State state = State::Idle;
  State prevState = State::Idle;  // what a chase or a hit interrupted
  Ref<Transform> player;          // the player being chased
  bool isAttacking = false;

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

  // The decision step and the door timer (ai_player_decision.cpp).
  void DecideNextAction_Neutral();
  bool TryFindStealTarget(BaseManager*& chosenBase, BaseSlot*& chosenSlot) const;
  void RollNextStealConsider();
  void TryStartDoorCheck();
  void ScheduleNextDoorCheck();

  // Noticing the player (ai_player_perception.cpp).
  void ScanForPlayer();
  void AlertChasePlayer(Transform* intruder, float forceSeconds);

  // Entries from outside the rival's own loop.
  void StartSteal(BaseManager* targetBase, BaseSlot* slot) { steal_.Enter(targetBase, slot); }
  void ApplyHit(int damage, Vec3 hitOrigin, float forceScale) override {
    hitReact_.Enter(damage, hitOrigin, forceScale);
  }
  void CollectGeneratedMoney(int money);

  // SlotThief.
  bool IsOutStealing() const override { return state == State::Steal; }
  BaseSlot* ChosenStealSlot() const override;
  void BeginCarryStolen() override { carry_.Enter(); }

  // The interaction probe on this object, which carries the loot; null when none.
  DetectionHandler* Probe() const;

  // The states, and what they share.
  RivalState& StateObject(State id);
  RivalState& CurrentState() { return StateObject(state); }
  IdleState& idleState() { return idle_; }
  PatrolState& patrolState() { return patrol_; }
  GoingToBuyState& buyingState() { return buying_; }
  ChaseAttackState& chaseState() { return chase_; }
  HitReactState& hitReactState() { return hitReact_; }
  StealState& stealState() { return steal_; }
  AttackSwing& swing() { return swing_; }

  // prevState again when it may follow `interruption`; otherwise an idle pause.
  void ResumeOrIdle(State interruption);
  // After a purchase walk, a theft or a carry: a pause when idleAfterBuy, else on patrol.
  void RestAfterTask();
  float RandomIdleDuration() const;
  float Now() const;
  static float Uniform(Vec2 range);
  bool AgentReady() const;
  float DistanceTo(Vec3 point) const;
  Vec3 SnapToNavMesh(Vec3 point, float maxDistance, Vec3 fallback) const;
  void SetChaseSpeed(bool chasing);
  void FaceTarget(Vec3 point);
  // Switches the weapon's damage; "off" waits while a swing's damage window is open.
  void SetWeaponDamage(bool on);
  void SetHoldingAnimation(bool isHolding);

  static void Fields(FieldList<AI_Player>& f);

 private:
  DeduzIzoController* FindNearestAffordableDeduzizo();
  bool CanBuy(const DeduzIzoController& deduzIzo) const;
  bool HasCompletePath(Vec3 point);
  void UpdateAnimatorMoveBool();
  void Subscribe();
  void Unsubscribe();

  Ref<BaseManager> subscribedBase_;
  IdleState idle_{*this};
  PatrolState patrol_{*this};
  GoingToBuyState buying_{*this};
  InspectDoorState door_{*this};
  ChaseAttackState chase_{*this};
  HitReactState hitReact_{*this};
  StealState steal_{*this};
  CarryStolenState carry_{*this};
  AttackSwing swing_{*this};
};

}  // namespace dz
