// The rival as scenes and templates name it, with the fields they may give it.
#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "platform/core/component_registry.h"

namespace dz {

DZ_REGISTER_COMPONENT(AI_Player);

// Each entry pairs the name used in data with a pointer to the member, and the calls chain because
// each returns something callable again. The strings are the contract with scenes and templates: a
// member can be renamed as long as its string stays, while a changed string no longer matches
// existing data. Working state such as nextStealAllowedAt, nextDoorCheckAt, isAttacking and
// isCarryingStolen is left out, since the rival's own code sets it while running.
void AI_Player::Fields(FieldList<AI_Player>& f) {
  // Several values only make sense together. If losePlayerDistance is 8 and aggroStartDistance 10,
  // a scan can start a chase at 9 units that the next tick gives up. detectPlayerRadius bounds the
  // overlap search, so raising aggroStartDistance far beyond it gains little.
  // forcedChaseLeashGrace is the forced time when an alarm brings no positive duration. The choice
  // of a robbery heeds stealDecisionRollRange and stealCooldownOnSuccess only while
  // useStealCooldown is on. allBases may include myBase, which the steal search skips.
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
      "stealCooldownOnFail", &AI_Player::stealCooldownOnFail)(
      "useHoldingAnimation", &AI_Player::useHoldingAnimation)("BlendIdleParam",
                                                              &AI_Player::BlendIdleParam)(
      "BlendMoveParam", &AI_Player::BlendMoveParam)("scanEvery", &AI_Player::scanEvery);
}

}  // namespace dz
