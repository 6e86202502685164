// Patrol: the rival walks to random points on the mesh around its patrol centre and now and
// then stops for an idle pause.
#pragma once

#include "ai/rival_state.h"
#include "platform/foundation/math.h"

namespace dz {

class PatrolState final : public RivalState {
 public:
  explicit PatrolState(AI_Player& rival) : RivalState(rival, RivalStateId::Patrol) {}

  void Enter() { Become(); }
  void Tick() override;
  bool IsNeutral() const override { return true; }
  bool ResumesAfter(RivalStateId /*interruption*/) const override { return true; }

  // The next roll for an idle pause, patrolIdleIntervalRange seconds from now.
  void ScheduleNextIdleRoll();
  float NextIdleRollAt() const { return nextIdleRollAt_; }

 private:
  // A point of the mesh within `radius` of `center`; where the rival stands when a few
  // tries find none.
  Vec3 RandomPointNear(Vec3 center, float radius) const;

  float nextIdleRollAt_ = 0;
};

}  // namespace dz
