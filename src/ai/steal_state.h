// Steal: the rival walks to the slot it chose (AI_Player::CurrentStealSlot) in another base;
// its probe takes the DeduzIzo there, which starts the carry (CarryStolenState). A base that
// locks on the way ends the theft with the failure cooldown.
#pragma once

#include "ai/rival_state.h"
#include "economy/base_manager.h"

namespace dz {

class BaseSlot;

class StealState final : public RivalState {
 public:
  explicit StealState(AI_Player& rival) : RivalState(rival, RivalStateId::Steal) {}

  void Enter(BaseManager* targetBase, BaseSlot* slot);
  void Tick() override;
  bool ResumesAfter(RivalStateId /*interruption*/) const override { return true; }

  BaseManager* TargetBase() const { return targetBase_.get(); }

 private:
  Ref<BaseManager> targetBase_;
};

}  // namespace dz
