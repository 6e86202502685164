// Idle: the rival stands still for a while, then walks on patrol.
#pragma once

#include "ai/rival_state.h"

namespace dz {

class IdleState final : public RivalState {
 public:
  explicit IdleState(AI_Player& rival) : RivalState(rival, RivalStateId::Idle) {}

  // Stops the agent for `duration` seconds (at least a hundredth of one).
  void Enter(float duration);
  void Tick() override;
  bool IsNeutral() const override { return true; }
  bool ResumesAfter(RivalStateId /*interruption*/) const override { return true; }

  float EndsAt() const { return until_; }

 private:
  float until_ = 0;
};

}  // namespace dz
