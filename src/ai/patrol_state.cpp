/*
 * Each tick does two independent things: it picks a new destination when the walk is nearly over,
 * and rolls for an idle pause when the roll timer is due.
 */
#include "ai/patrol_state.h"

#include "ai/ai_player.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

constexpr int kPatrolPointTries = 6;
constexpr float kPatrolPointSnap = 2;  // units from a random point to the mesh

}  // namespace

void PatrolState::Tick() {
  if (!rival.AgentReady()) return;
  NavMeshAgent& a = *rival.agent;
  rival.SetChaseSpeed(false);
  // A path still being computed is left alone, or a new point would replace it before the walk
  // began. With a stoppingDistance of 0.5 and a repathMargin of 0.5, the next point is chosen 1
  // unit before the end.
  const bool needsPoint =
      !a.pathPending() &&
      (!a.hasPath() || a.remainingDistance() <= a.stoppingDistance + rival.repathMargin);
  if (needsPoint) {
    const Transform* centre = rival.patrolCenter.get();
    a.SetDestination(RandomPointNear(centre ? centre->position() : rival.transform().position(),
                                     rival.patrolRadius));
  }
  if (rival.patrolIdleEnabled && rival.Now() >= nextIdleRollAt_) {
    // Scheduled before the roll, so a failed roll also waits a whole interval.
    ScheduleNextIdleRoll();
    if (Random::value() <= rival.patrolIdleChance) {
      rival.idleState().Enter(rival.RandomIdleDuration());
    }
  }
}

void PatrolState::ScheduleNextIdleRoll() {
  nextIdleRollAt_ = rival.Now() + AI_Player::Uniform(rival.patrolIdleIntervalRange);
}

Vec3 PatrolState::RandomPointNear(Vec3 center, float radius) const {
  for (int attempt = 0; attempt < kPatrolPointTries; ++attempt) {
    // A uniform point inside the unit circle: the square's corners are drawn again.
    Vec2 p{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    // A draw lands in the circle with a chance of pi/4, about 79%, so the limit of eight redraws
    // is hardly ever reached.
    for (int redraw = 0; redraw < 8 && p.x * p.x + p.y * p.y > 1; ++redraw) {
      p = {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
    }
    const Vec3 candidate = center + Vec3{p.x * radius, 0, p.y * radius};
    NavMeshHit hit;
    if (NavMesh::SamplePosition(candidate, hit, kPatrolPointSnap, NavMesh::kAllAreas)) {
      return hit.position;
    }
  }
  return rival.transform().position();
}

}  // namespace dz
