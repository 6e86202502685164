// The rival's thefts: choosing an unlocked base with an occupied slot, walking there, and
// carrying what its probe took back to its own collection point (whose trigger places it).
#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "ai/ai_player.h"
#include "economy/base_slot.h"
#include "economy/detection_handler.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

constexpr float kMeshSnap = 2;
constexpr float kArrivalSlack = 0.05f;

}  // namespace

bool AI_Player::TryFindStealTarget(BaseManager*& chosenBase, BaseSlot*& chosenSlot) const {
  chosenBase = nullptr;
  chosenSlot = nullptr;
  if (!enableStealing || allBases.empty()) return false;
  const BaseManager* own = myBase.get();
  // Both searches share this filter: missing, own and locked bases are out, and a base with
  // nothing to take yields null.
  auto probe = [own](BaseManager* base) -> BaseSlot* {
    if (!base || base == own || base->isLocked) return nullptr;
    return base->GetAvailableOccupiedSlot();
  };
  // The preferred base wins at any distance. If it is locked or has nothing to take, the search
  // falls through to the nearest slot of any base.
  if (prioritizePlayerBase) {
    for (const Ref<BaseManager>& ref : allBases) {
      BaseManager* base = ref.get();
      if (!base || base->baseID != playerBaseId) continue;
      if (BaseSlot* slot = probe(base)) {
        chosenBase = base;
        chosenSlot = slot;
        return true;
      }
    }
  }
  const Vec3 here = transform().position();
  float best = std::numeric_limits<float>::infinity();
  for (const Ref<BaseManager>& ref : allBases) {
    BaseManager* base = ref.get();
    BaseSlot* slot = probe(base);
    if (!slot) continue;
    // Squared distances are enough for a comparison and spare the square root.
    const float d = SqrMagnitude(slot->transform().position() - here);
    if (d < best) {
      best = d;
      chosenBase = base;
      chosenSlot = slot;
    }
  }
  return chosenBase != nullptr;
}

void AI_Player::RollNextStealConsider() {
  nextStealConsiderAt = Now() + Random::Range(stealDecisionRollRange.x, stealDecisionRollRange.y);
}

void AI_Player::StartSteal(BaseManager* targetBase, BaseSlot* slot) {
  stealTargetBase = Ref<BaseManager>(targetBase);
  CurrentStealSlot = Ref<BaseSlot>(slot);
  if (AgentReady() && slot) {
    agent->isStopped = false;
    SetChaseSpeed(false);
    agent->SetDestination(SnapToNavMesh(slot->transform().position(), kMeshSnap, transform().position()));
  }
  // The state changes even when the agent is not ready; StealTick then sets the destination once
  // it is.
  state = State::Steal;
}

void AI_Player::StealTick() {
  if (!AgentReady()) return;
  BaseManager* base = stealTargetBase.get();
  BaseSlot* slot = CurrentStealSlot.get();
  // Checked on each tick, so a door locked during the walk calls the theft off and, with the
  // cooldown enabled, bars another for 6 seconds by default.
  if (!base || !slot || base->isLocked) {
    stealTargetBase.reset();
    CurrentStealSlot.reset();
    if (useStealCooldown) nextStealAllowedAt = Now() + stealCooldownOnFail;
    state = State::Patrol;
    return;
  }
  NavMeshAgent& a = *agent;
  SetChaseSpeed(false);
  // While a path is still being computed, the remaining distance says nothing about arrival.
  if (a.pathPending()) return;
  a.SetDestination(slot->transform().position());
  // The threshold must exceed the stopping distance, or the agent would halt short and never
  // arrive. After a chase has set that to 1.6, arrival counts from 1.65 instead of 1.2.
  if (a.remainingDistance() > std::max(stealArrivalDistance, a.stoppingDistance + kArrivalSlack)) return;
  stealTargetBase.reset();
  if (isCarryingStolen) return;
  // Reached the slot with nothing taken: the theft ends without the failure cooldown.
  CurrentStealSlot.reset();
  RestAfterTask();
}

void AI_Player::BeginCarryStolen() {
  Transform* home = HomeCollectionPoint();
  // Home is checked before any state changes, so a refused carry leaves the rival's state and
  // tally as they were.
  if (!home) {
    Log::Warning(name() + ": myBase.CollectionPoint is not assigned; cannot carry stolen loot home.");
    // Nowhere to take it: the loot goes back rather than staying in the hands for good.
    if (DetectionHandler* probe = Probe()) probe->OnGetHitWhileStealing_AI();
    return;
  }
  isCarryingStolen = true;
  const DetectionHandler* probe = Probe();
  const BaseSlot* robbed = probe ? probe->Slot_Picked.get() : nullptr;
  const BaseManager* victim = robbed ? robbed->BaseForSlot.get() : nullptr;
  // Loot whose slot or base cannot be found counts as taken from a rival.
  ++(victim && victim->isPlayerBase ? tally.theftsFromPlayer : tally.theftsFromRivals);
  SetHoldingAnimation(true);
  SetWeaponDamage(false);
  isAttacking = false;
  state = State::CarryStolen;
  if (AgentReady()) {
    agent->isStopped = false;
    SetChaseSpeed(false);
    agent->SetDestination(SnapToNavMesh(home->position(), kMeshSnap, transform().position()));
  }
  // Raised last, so listeners already see the carry state and the walk home under way.
  onBeginCarryStolen.Invoke();
}

void AI_Player::CarryStolenTick() {
  if (!AgentReady()) return;
  Transform* home = HomeCollectionPoint();
  if (!home) {
    ClearCarryPayload(false);
    SetHoldingAnimation(false);
    CurrentStealSlot.reset();
    state = State::Patrol;
    return;
  }
  NavMeshAgent& a = *agent;
  SetChaseSpeed(false);
  if (a.pathPending()) return;
  a.SetDestination(home->position());
  // Arrival follows the same rule as in StealTick, with the stopping distance as the lower bound.
  if (a.remainingDistance() <= std::max(stealArrivalDistance, a.stoppingDistance + kArrivalSlack)) {
    ConfirmArrivedAtCollectionPoint();
  }
}

void AI_Player::ConfirmArrivedAtCollectionPoint() {
  // Keeps an arrival from being reported outside a carry, for instance after a hit has ended it.
  if (state != State::CarryStolen) return;
  // Raised before the carry is cleared, so listeners can still read isCarryingStolen as true.
  onReachHomeWithStolen.Invoke();
  ClearCarryPayload(true);
  SetHoldingAnimation(false);
  CurrentStealSlot.reset();
  RestAfterTask();
}

// Either argument has the same effect. Only the rival's own record is cleared, not what the probe
// holds, which is why ApplyHit deals with the probe separately.
void AI_Player::ClearCarryPayload(bool /*keepVisual*/) {
  isCarryingStolen = false;
  carriedItem.reset();
  carriedFromSlot.reset();
}

void AI_Player::SetHoldingAnimation(bool isHolding) {
  Animator* anim = animator.get();
  if (!useHoldingAnimation || !anim) return;
  const float value = isHolding ? 1.0f : 0.0f;
  // A hash of 0 marks a parameter that is not set up, and it is skipped; the two blends are
  // independent.
  if (h_BlendIdle != 0) anim->SetFloat(h_BlendIdle, value);
  if (h_BlendMove != 0) anim->SetFloat(h_BlendMove, value);
}

}  // namespace dz
