/*
 * Takes stolen loot home by walking the rival's agent to its own base's collection point. Enter
 * marks the hands as full, counts the theft and sets the first destination; Tick then steers and
 * watches the remaining distance until ArriveHome frees the hands and lets the rival rest. The
 * point is looked up afresh on each tick, so losing it on the way frees the hands and sends the
 * rival on patrol. isCarryingStolen and the holding animation are raised and lowered together.
 */
#include "ai/carry_stolen_state.h"

#include <algorithm>

#include "ai/ai_player.h"
#include "economy/base_slot.h"
#include "economy/detection_handler.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

constexpr float kMeshSnap = 2;
constexpr float kArrivalSlack = 0.05f;

}  // namespace

void CarryStolenState::Enter() {
  Transform* home = HomeCollectionPoint();
  if (!home) {
    Log::Warning(rival.name() +
                 ": myBase.CollectionPoint is not assigned; cannot carry stolen loot home.");
    // Nowhere to take it: the loot goes back rather than staying in the hands for good.
    if (DetectionHandler* probe = rival.Probe()) probe->OnGetHitWhileStealing_AI();
    return;
  }
  rival.isCarryingStolen = true;
  const DetectionHandler* probe = rival.Probe();
  const BaseSlot* robbed = probe ? probe->Slot_Picked.get() : nullptr;
  const BaseManager* victim = robbed ? robbed->BaseForSlot.get() : nullptr;
  AI_Player::Tally& tally = rival.tally;
  // A robbed slot or base that cannot be found counts as a rival's, so each carry that begins adds
  // to exactly one tally.
  ++(victim && victim->isPlayerBase ? tally.theftsFromPlayer : tally.theftsFromRivals);
  rival.SetHoldingAnimation(true);
  rival.SetWeaponDamage(false);
  rival.isAttacking = false;
  Become();
  if (rival.AgentReady()) {
    rival.agent->isStopped = false;
    rival.SetChaseSpeed(false);
    rival.agent->SetDestination(
        rival.SnapToNavMesh(home->position(), kMeshSnap, rival.transform().position()));
  }
  rival.onBeginCarryStolen.Invoke();
}

void CarryStolenState::Tick() {
  if (!rival.AgentReady()) return;
  Transform* home = HomeCollectionPoint();
  if (!home) {
    DropLoot();
    rival.patrolState().Enter();
    return;
  }
  NavMeshAgent& a = *rival.agent;
  rival.SetChaseSpeed(false);
  // remainingDistance means little until the path is computed, so arrival is not judged while one
  // is pending.
  if (a.pathPending()) return;
  a.SetDestination(home->position());
  // The agent halts at stoppingDistance, so a smaller stealArrivalDistance alone might never be
  // met: with 0.3 against a stoppingDistance of 0.5, the limit becomes 0.55.
  if (a.remainingDistance() <=
      std::max(rival.stealArrivalDistance, a.stoppingDistance + kArrivalSlack)) {
    ArriveHome();
  }
}

RivalStateId CarryStolenState::OnHit() {
  Log::Message("[" + rival.name() + "] Was carrying stolen - interrupting carry");
  rival.onCarryInterruptedByHit.Invoke();
  rival.isCarryingStolen = false;
  rival.SetHoldingAnimation(false);
  return RivalStateId::Patrol;
}

Transform* CarryStolenState::HomeCollectionPoint() const {
  const BaseManager* base = rival.myBase.get();
  GameObject* point = base ? base->CollectionPoint.get() : nullptr;
  return point ? &point->transform() : nullptr;
}

void CarryStolenState::ArriveHome() {
  // The event fires before the carry flag and the steal slot are cleared, so its listeners still
  // see the rival as carrying.
  rival.onReachHomeWithStolen.Invoke();
  DropLoot();
  rival.RestAfterTask();
}

// The rival's hands are free again; the probe's own carried state is the economy's.
void CarryStolenState::DropLoot() {
  rival.isCarryingStolen = false;
  rival.SetHoldingAnimation(false);
  rival.CurrentStealSlot.reset();
}

}  // namespace dz
