// AttackSwing: one timed melee swing of a chasing rival. It winds up, opens the weapon's
// damage window (which no other call closes early), recovers, and then waits out
// attackCooldown before the next. The chase goes on ticking meanwhile, so the swing is an
// action within ChaseAttack rather than a state of its own.
#pragma once

#include "platform/core/routines.h"

namespace dz {

class AI_Player;

class AttackSwing {
 public:
  explicit AttackSwing(AI_Player& rival) : rival(rival) {}
  AttackSwing(const AttackSwing&) = delete;
  AttackSwing& operator=(const AttackSwing&) = delete;

  // No swing running and the cooldown over.
  bool IsReady(float now) const;
  void Start();
  // A hit stops the swing at once, its wind-up included, and puts the weapon away.
  void Interrupt();
  // The rival was switched off (which stopped the routine): the swing is forgotten.
  void Abandon();
  bool IsDamageWindowOpen() const { return damageWindow_; }

 private:
  Routine Run();
  Routine WaitSeconds(float seconds);
  void FaceChasedPlayer();
  void SetPose(bool on);

  AI_Player& rival;
  RoutineHandle routine_;
  float nextAt_ = 0;
  bool damageWindow_ = false;
};

}  // namespace dz
