#include "ai/door_check_state.h"

#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "economy/base_lock_trigger.h"
#include "platform/core/game_object.h"

namespace dz {
namespace {

constexpr float kStandSnap = 2;  // units from the lock stand to the mesh
constexpr float kDoorArrivalSlack = 0.05f;

}  // namespace

void InspectDoorState::Enter(const BaseLockTrigger& stand) {
  Become();
  rival.SetChaseSpeed(false);
  if (rival.AgentReady()) {
    rival.agent->isStopped = false;
    const Vec3 here = rival.transform().position();
    rival.agent->SetDestination(
        rival.SnapToNavMesh(stand.transform().position(), kStandSnap, here));
  }
}

void InspectDoorState::Tick() {
  if (!rival.AgentReady()) return;
  NavMeshAgent& a = *rival.agent;
  BaseManager* base = rival.myBase.get();
  // A door that locks on the way ends the walk (unless the rival is told to go on).
  if (!rival.cancelDoorRunIfDoorLocks || (base && !base->isLocked)) {
    if (a.pathPending()) return;
    const float arrival =
        std::max(rival.doorCheckArrivalDistance, a.stoppingDistance + kDoorArrivalSlack);
    if (a.remainingDistance() > arrival) return;
    if (base && rival.wallet) rival.CollectGeneratedMoney(base->Get_GeneratedMoney_AI());
  }
  rival.patrolState().Enter();
  rival.ScheduleNextDoorCheck();
}

}  // namespace dz
