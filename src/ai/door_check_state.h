// InspectDoor: the rival walks to its base's lock stand and, arriving while the door is
// still open, collects what its base has earned into its wallet; then it patrols again.
#pragma once

#include "ai/rival_state.h"

namespace dz {

class BaseLockTrigger;

class InspectDoorState final : public RivalState {
 public:
  explicit InspectDoorState(AI_Player& rival) : RivalState(rival, RivalStateId::InspectDoor) {}

  void Enter(const BaseLockTrigger& stand);
  void Tick() override;
  bool WatchesDoorTimer() const override { return true; }
  bool ResumesAfter(RivalStateId /*interruption*/) const override { return true; }
};

}  // namespace dz
