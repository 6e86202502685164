#include "platform/desktop/render/pose.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/render/animator_hashes.h"

namespace dz::desktop {
namespace {

using namespace animator_hashes;

constexpr double kStepsPerSecond = 2.0;  // walking bob: two steps a second
constexpr float kBobHeight = 0.06f;      // metres
constexpr float kWalkLean = 6;           // degrees
constexpr float kWaddle = 4;             // degrees either way
constexpr float kJumpLift = 0.3f;        // metres
constexpr double kSwingsPerSecond = 2.5;
constexpr float kSwingTurn = 35;   // degrees either way
constexpr float kAttackLean = 10;  // degrees
constexpr float kHitLean = -15;    // degrees: back
constexpr float kHitTilt = 8;      // degrees
constexpr float kCarryLean = -8;   // degrees: back
constexpr float kCarrying = 0.5f;  // a blend at least this high reads as carrying

// sin of 2π · cycles · t, in double so that long sessions keep their precision.
float Wave(double seconds, double cycles) {
  constexpr double kTwoPi = 6.283185307179586;
  return static_cast<float>(std::sin(kTwoPi * std::fmod(seconds * cycles, 1.0)));
}

}  // namespace

CharacterPose PoseFor(const Animator& animator, double seconds) {
  CharacterPose pose;
  if (!animator.enabled()) return pose;
  const double t = seconds * static_cast<double>(std::max(animator.speed, 0.0f));
  if (animator.GetBool(kIsMove)) {
    const float step = Wave(t, kStepsPerSecond * 0.5);  // one bob per step: |sin| at half rate
    pose.offset.y += kBobHeight * std::fabs(step);
    pose.eulerDegrees.x += kWalkLean;
    pose.eulerDegrees.z += kWaddle * step;
  }
  if (animator.GetBool(kIsJump)) pose.offset.y += kJumpLift;
  if (animator.GetBool(kIsAttack) || animator.GetFloat(kBlendAttack) >= kCarrying) {
    pose.eulerDegrees.y += kSwingTurn * Wave(t, kSwingsPerSecond);
    pose.eulerDegrees.x += kAttackLean;
  }
  if (animator.GetBool(kIsHit)) {
    pose.eulerDegrees.x += kHitLean;
    pose.eulerDegrees.z += kHitTilt;
  }
  if (animator.GetFloat(kBlendIdle) >= kCarrying || animator.GetFloat(kBlendMove) >= kCarrying) {
    pose.eulerDegrees.x += kCarryLean;
  }
  return pose;
}

}  // namespace dz::desktop
