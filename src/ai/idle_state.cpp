/*
 * Holds the rival still until a deadline, then hands over to patrol.
 */
#include "ai/idle_state.h"

#include <algorithm>

#include "ai/ai_player.h"

namespace dz {
namespace {

constexpr float kMinIdleSeconds = 0.01f;

}  // namespace

void IdleState::Enter(float duration) {
  Become();
  rival.SetChaseSpeed(false);
  until_ = rival.Now() + std::max(duration, kMinIdleSeconds);
  if (rival.AgentReady()) {
    rival.agent->isStopped = true;
    rival.agent->ResetPath();
  }
}

void IdleState::Tick() {
  if (rival.Now() < until_) return;
  if (rival.AgentReady()) rival.agent->isStopped = false;
  PatrolState& patrol = rival.patrolState();
  patrol.Enter();
  rival.nextThink = 0;  // the walk starts with a decision
  // The roll time left from an earlier patrol may have passed already; without a new one the rival
  // could pause again on its first patrol tick.
  patrol.ScheduleNextIdleRoll();
}

}  // namespace dz
