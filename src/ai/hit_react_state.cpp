/*
 * Enter does the immediate part of a hit: it lets the interrupted state answer, returns stolen
 * loot, stops the swing and the agent, then starts the React routine. React plays out over the
 * following frames, first the knockback, then the stun, and finally undoes what Enter set and
 * resumes prevState. routine_ marks a reaction in progress, so each path that ends one clears it.
 */
#include "ai/hit_react_state.h"

#include <fmt/format.h>

#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ground_direction.h"
#include "economy/detection_handler.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

constexpr float kMinForceScale = 0.01f;
constexpr float kSlideShare = 0.4f;  // of the force: the slide's length in units
constexpr float kSlideSeconds = 0.15f;

}  // namespace

void HitReactState::Enter(int damage, Vec3 hitOrigin, float forceScale) {
  const std::string& name = rival.name();
  Log::Message(fmt::format("[{0}] ApplyHit called: damage={1}, state={2}, forceScale={3}", name,
                           damage, StateName(rival.state), forceScale));
  // Asked before Become, while the interrupted state is still the current one; afterwards
  // CurrentState would be this state. The answer waits in a local until prevState is written
  // below.
  const RivalStateId resumeAs = rival.CurrentState().OnHit();
  // Stolen loot goes back to the base it was taken from, where that base has room: a hit
  // that only cleared the flag would leave it in the rival's hands for good.
  if (DetectionHandler* probe = rival.Probe(); probe && probe->IsStealing) {
    probe->OnGetHitWhileStealing_AI();
    // HasPicked is read again after the call: only if the probe no longer holds the loot is the
    // slot forgotten and the return counted.
    if (!probe->HasPicked) {
      rival.CurrentStealSlot.reset();
      ++rival.tally.lootReturnedByHits;
    }
  }

  rival.swing().Interrupt();
  if (rival.AgentReady()) {
    // Dropping the path as well as stopping keeps the agent from steering against the knockback.
    rival.agent->isStopped = true;
    rival.agent->ResetPath();
  }

  rival.prevState = resumeAs;
  Become();
  Log::Message(fmt::format("[{0}] Entered HitReact state. Previous state: {1}", name,
                           StateName(rival.prevState)));

  Animator* anim = rival.animator.get();
  if (anim && rival.hitParamHash != 0) {
    anim->SetBool(rival.hitParamHash, true);
    Log::Message("[" + name + "] Set animator parameter '" + rival.HitParameter + "' to true");
  }

  const Transform& t = rival.transform();
  // Points away from the hit, without height; a hit from the rival's own position pushes it
  // backwards instead.
  const Vec3 direction = FlatDirection(hitOrigin, t.position(), -t.forward());
  // Negative damage counts as 0 and the scale is at least 0.01. With a base of 5, 0.5 per damage,
  // 10 damage and a scale of 1, the force is 10, which without a body gives a slide of 4 units.
  const float force = std::max(forceScale, kMinForceScale) *
                      (rival.knockbackBaseForce +
                       rival.knockbackPerDamage * static_cast<float>(std::max(damage, 0)));
  Log::Message(fmt::format("[{0}] Knockback force: {1} (base={2}, perDamage={3})", name, force,
                           rival.knockbackBaseForce, rival.knockbackPerDamage));

  // A new hit's reaction replaces the running one; the previous state recorded above is
  // then HitReact, so the rival ends up idle.
  if (!routine_.IsNone()) rival.StopRoutine(routine_);
  Rigidbody* body = rival.rb.get();
  if (rival.useRigidbodyKnockback && body) {
    Log::Message("[" + name + "] Using Rigidbody knockback");
    // A kinematic body ignores forces, so this must come before AddForce; React makes it kinematic
    // again after the physics window.
    body->isKinematic = false;
    body->AddForce(direction * force, ForceMode::Impulse);
    routine_ = rival.StartRoutine(React(direction, force, true));
  } else {
    Log::Message("[" + name + "] Using transform-based knockback");
    routine_ = rival.StartRoutine(React(direction, force, false));
  }
}

// The handle is cleared first, even outside a reaction, so that a later hit does not try to stop a
// routine that is gone. The rest undoes what React would have undone at its end, but prevState is
// not resumed.
void HitReactState::Abandon() {
  routine_ = {};
  if (rival.state != Id()) return;
  if (Animator* anim = rival.animator.get(); anim && rival.hitParamHash != 0) {
    anim->SetBool(rival.hitParamHash, false);
  }
  if (Rigidbody* body = rival.rb.get()) body->isKinematic = true;
  rival.idleState().Enter(rival.RandomIdleDuration());
}

Routine HitReactState::React(Vec3 direction, float force, bool usedRb) {
  const std::string name = rival.name();
  Log::Message(fmt::format("[{0}] HitReactRoutine started. usedRb={1}", name, usedRb));
  if (usedRb) {
    const float window = std::max(rival.knockbackPhysicsTime, 0.0f);
    Log::Message(fmt::format("[{0}] Starting Rigidbody physics window: {1}s", name, window));
    for (float elapsed = 0; elapsed < window;) {
      co_await NextFrame{};
      elapsed += Time::deltaTime();
    }
    if (Rigidbody* body = rival.rb.get()) body->isKinematic = true;
  } else {
    Log::Message("[" + name + "] Starting transform-based slide");
    Transform& t = rival.transform();
    const Vec3 start = t.position();
    const Vec3 end = start + direction * force * kSlideShare;
    for (float elapsed = 0; elapsed < kSlideSeconds;) {
      t.set_position(Lerp(start, end, Mathf::Clamp01(elapsed / kSlideSeconds)));
      co_await NextFrame{};
      elapsed += Time::deltaTime();
    }
    // Inside the loop the fraction stays below 1, so this last step puts the rival exactly at the
    // end point.
    t.set_position(end);
    Log::Message("[" + name + "] Slide complete");
  }

  const float stun = Random::Range(rival.hitStunDurationRange.x, rival.hitStunDurationRange.y);
  // The stun counts from the end of the knockback: a 0.3 s physics window and a 1 s stun take
  // about 1.3 s together.
  recoverAt_ = rival.Now() + stun;
  Log::Message(
      fmt::format("[{0}] Stun duration: {1}s, recovering at: {2}", name, stun, recoverAt_));
  while (rival.Now() < recoverAt_) co_await NextFrame{};

  Animator* anim = rival.animator.get();
  if (anim && rival.hitParamHash != 0) {
    anim->SetBool(rival.hitParamHash, false);
    Log::Message("[" + name + "] Set animator parameter '" + rival.HitParameter + "' to false");
  }
  if (rival.AgentReady()) rival.agent->isStopped = false;
  // Resuming a state runs no entry work, so the agent and its speed have to be put right here.
  rival.SetChaseSpeed(rival.prevState == RivalStateId::ChaseAttack);
  Log::Message(fmt::format("[{0}] Restoring state to: {1}", name, StateName(rival.prevState)));
  rival.ResumeOrIdle(Id());
  rival.nextThink = 0;
  routine_ = {};
  Log::Message(
      fmt::format("[{0}] HitReact complete, new state: {1}", name, StateName(rival.state)));
}

}  // namespace dz
