// GoingToBuy: the rival walks to a roaming DeduzIzo (AI_Player::target) and buys it for its
// own base on arrival, at most once per buyCooldown.
#pragma once

#include "ai/rival_state.h"

namespace dz {

class DeduzIzoController;

class GoingToBuyState final : public RivalState {
 public:
  explicit GoingToBuyState(AI_Player& rival) : RivalState(rival, RivalStateId::GoingToBuy) {}

  void Enter(DeduzIzoController& deduzIzo);
  void Tick() override;
  // The walk ignores the player, but its door timer still runs.
  bool WatchesDoorTimer() const override { return true; }
  bool HearsPlayerScan() const override { return false; }
  // Only while the DeduzIzo is still there.
  bool ResumesAfter(RivalStateId interruption) const override;

 private:
  void TryBuyTarget();

  float nextBuyAllowedAt_ = 0;
};

}  // namespace dz
