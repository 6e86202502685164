// HitReact: a hit knocks the rival back (a physics push, or a short slide without a body),
// stuns it for hitStunDurationRange seconds and then returns it to what it was doing
// (prevState). A hit during the reaction replaces it, and the rival then ends up idle.
#pragma once

#include "ai/rival_state.h"
#include "platform/core/routines.h"
#include "platform/foundation/math.h"

namespace dz {

class HitReactState final : public RivalState {
 public:
  explicit HitReactState(AI_Player& rival) : RivalState(rival, RivalStateId::HitReact) {}

  void Enter(int damage, Vec3 hitOrigin, float forceScale);
  // The rival was switched off (which stopped the reaction): in the middle of one, it
  // stands up and pauses in Idle.
  void Abandon();
  bool ScansBeforeTick() const override { return false; }

  float RecoversAt() const { return recoverAt_; }

 private:
  Routine React(Vec3 direction, float force, bool usedRb);

  RoutineHandle routine_;
  float recoverAt_ = 0;
};

}  // namespace dz
