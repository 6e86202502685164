/*
 * Tick first checks that the base and slot still exist and the base is open, and otherwise gives
 * up and patrols. The taking is not done here: on arrival Tick only reads isCarryingStolen to see
 * whether it happened.
 */
#include "ai/steal_state.h"

#include <algorithm>

#include "ai/ai_player.h"
#include "economy/base_slot.h"
#include "platform/core/game_object.h"

namespace dz {
namespace {

constexpr float kMeshSnap = 2;
constexpr float kArrivalSlack = 0.05f;

}  // namespace

void StealState::Enter(BaseManager* targetBase, BaseSlot* slot) {
  targetBase_ = Ref<BaseManager>(targetBase);
  rival.CurrentStealSlot = Ref<BaseSlot>(slot);
  // Without a slot no walk starts, and the next Tick with a ready agent ends the theft as a
  // failure.
  if (rival.AgentReady() && slot) {
    rival.agent->isStopped = false;
    rival.SetChaseSpeed(false);
    rival.agent->SetDestination(
        rival.SnapToNavMesh(slot->transform().position(), kMeshSnap, rival.transform().position()));
  }
  Become();
}

void StealState::Tick() {
  if (!rival.AgentReady()) return;
  BaseManager* base = targetBase_.get();
  BaseSlot* slot = rival.CurrentStealSlot.get();
  if (!base || !slot || base->isLocked) {
    targetBase_.reset();
    rival.CurrentStealSlot.reset();
    // With a stealCooldownOnFail of 10, a failure at 40 s blocks the next theft until 50 s.
    if (rival.useStealCooldown) rival.nextStealAllowedAt = rival.Now() + rival.stealCooldownOnFail;
    rival.patrolState().Enter();
    return;
  }
  NavMeshAgent& a = *rival.agent;
  rival.SetChaseSpeed(false);
  if (a.pathPending()) return;
  a.SetDestination(slot->transform().position());
  if (a.remainingDistance() >
      std::max(rival.stealArrivalDistance, a.stoppingDistance + kArrivalSlack))
    return;
  targetBase_.reset();
  if (rival.isCarryingStolen) return;
  // Reached the slot with nothing taken: the theft ends without the failure cooldown.
  rival.CurrentStealSlot.reset();
  rival.RestAfterTask();
}

}  // namespace dz
