// CarryStolen: the rival carries what its probe took to its own base's collection point,
// whose trigger places it. The carry hears no alarm and no scan; a hit ends it, and the
// loot goes back to the robbed base where that has room.
#pragma once

#include "ai/rival_state.h"

namespace dz {

class Transform;

class CarryStolenState final : public RivalState {
 public:
  explicit CarryStolenState(AI_Player& rival) : RivalState(rival, RivalStateId::CarryStolen) {}

  // Without a collection point to go to the loot goes back at once and the state stays.
  void Enter();
  void Tick() override;
  bool ScansBeforeTick() const override { return false; }
  bool HearsAlarm() const override { return false; }
  // The carry is given up; the rival then patrols.
  RivalStateId OnHit() override;

 private:
  Transform* HomeCollectionPoint() const;
  void ArriveHome();
  void DropLoot();
};

}  // namespace dz
