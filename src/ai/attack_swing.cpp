/*
 * Runs a swing as a routine that passes through wind-up, damage window and recovery, turning the
 * rival toward the chased player until the window closes. rival.isAttacking stays raised
 * throughout, which makes IsReady refuse a second swing. Interrupt and Abandon undo that flag, the
 * window and the pose themselves, because a stopped routine never reaches its own closing steps. A
 * swing that runs to its end hands over to the chase state's AfterSwing.
 */
#include "ai/attack_swing.h"

#include "ai/ai_player.h"

namespace dz {
namespace {

constexpr const char* kBlendAttack = "Blend_Attack_ID";

}  // namespace

bool AttackSwing::IsReady(float now) const { return !rival.isAttacking && now >= nextAt_; }

void AttackSwing::Start() { routine_ = rival.StartRoutine(Run()); }

void AttackSwing::Interrupt() {
  if (!routine_.IsNone()) rival.StopRoutine(routine_);
  routine_ = {};
  rival.isAttacking = false;
  damageWindow_ = false;
  rival.SetWeaponDamage(false);
  SetPose(false);
}

void AttackSwing::Abandon() {
  routine_ = {};
  rival.isAttacking = false;
  SetPose(false);
  damageWindow_ = false;
}

Routine AttackSwing::Run() {
  rival.isAttacking = true;
  SetPose(true);
  rival.SetWeaponDamage(false);

  if (rival.attackWindup > 0) {
    for (const float end = rival.Now() + rival.attackWindup; rival.Now() < end;) {
      FaceChasedPlayer();
      co_await NextFrame{};
    }
  }

  NavMeshAgent* a = rival.agent.get();
  const float speedBefore = a ? a->speed : rival.baseSpeed;
  bool stopped = false;
  if (rival.microStopDuringActive && rival.AgentReady()) {
    a->isStopped = true;
    stopped = true;
  }
  damageWindow_ = true;
  rival.SetWeaponDamage(true);
  rival.onAttack.Invoke();
  if (rival.attackActiveWindow > 0) {
    for (const float end = rival.Now() + rival.attackActiveWindow; rival.Now() < end;) {
      FaceChasedPlayer();
      co_await NextFrame{};
    }
  }
  damageWindow_ = false;
  rival.SetWeaponDamage(false);
  if (stopped && rival.AgentReady()) {
    rival.agent->isStopped = false;
    rival.agent->speed = speedBefore;
  }

  if (rival.attackRecovery > 0) co_await WaitSeconds(rival.attackRecovery);

  SetPose(false);
  // The cooldown is counted from the end of recovery: a swing ending at 10 seconds with a cooldown
  // of 1.5 allows the next at 11.5. An interrupted swing leaves the old time standing.
  nextAt_ = rival.Now() + rival.attackCooldown;
  if (rival.AgentReady()) rival.agent->isStopped = false;
  rival.isAttacking = false;
  // The handle is cleared before AfterSwing, which may leave the chase, so an Interrupt from there
  // would not try to stop the routine still running.
  routine_ = {};
  rival.chaseState().AfterSwing();
}

Routine AttackSwing::WaitSeconds(float seconds) {
  const float end = rival.Now() + seconds;
  while (rival.Now() < end) co_await NextFrame{};
}

void AttackSwing::FaceChasedPlayer() {
  if (Transform* chased = rival.player.get()) rival.FaceTarget(chased->position());
}

void AttackSwing::SetPose(bool on) {
  Animator* anim = rival.animator.get();
  if (!anim || rival.attackParamHash == 0) return;
  anim->SetBool(rival.attackParamHash, on);
  anim->SetFloat(kBlendAttack, on ? 1.0f : 0.0f);
}

}  // namespace dz
