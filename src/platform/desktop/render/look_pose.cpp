#include "platform/desktop/render/look_pose.h"

#include <algorithm>
#include <cmath>

namespace dz::desktop {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRunFrom = 4, kRunTo = 7;      // m/s: walk below, run above, blended between
constexpr float kRunStride = 1.7f;             // a run's steps are this much longer
constexpr double kSwingsPerSecond = 2.5;       // attack swings
constexpr float kHoldPitch = -70;              // degrees: the weapon arm held forward
constexpr float kKnockSeconds = 0.35f;         // a hit's knock back, then stunned sway
constexpr float kSeatedAfter = 0.3f;           // seconds of a held hit before it reads as seated
constexpr float kCheerSeconds = 2.5f;
constexpr float kSeatDrop = 0.4f;              // of the leg's length, seated

float Wave(double cycles) { return static_cast<float>(std::sin(kTwoPi * std::fmod(cycles, 1.0))); }

struct BoneTurn {
  Vec3 euler;   // degrees about the bone's pivot
  Vec3 offset;  // metres, after the turn
  Vec3 scale{1, 1, 1};
};

BonePose Compose(const LookRig& rig, const std::array<BoneTurn, kLookBoneCount>& turns) {
  BonePose pose;
  for (int j = 0; j < kLookBoneCount; ++j) {
    const Vec3 p = rig.pivots[static_cast<size_t>(j)];
    const BoneTurn& t = turns[static_cast<size_t>(j)];
    const Mat4 local = Mat4::TRS(t.offset + p, Quat::Euler(t.euler), t.scale) *
                       Mat4::TRS(-p, Quat::identity(), Vec3::one());
    const int parent = BoneIndex(kLookBoneParent[static_cast<size_t>(j)]);
    pose[static_cast<size_t>(j)] = j == parent ? local : pose[static_cast<size_t>(parent)] * local;
  }
  return pose;
}

BoneTurn& Turn(std::array<BoneTurn, kLookBoneCount>& t, LookBone b) {
  return t[static_cast<size_t>(BoneIndex(b))];
}

float RunShare(float speed) { return Mathf::InverseLerp(kRunFrom, kRunTo, speed); }

// Cycles of two steps: the phase moves with the ground, a stride per step.
double StepCycles(const LookState& s, float stride) {
  return s.distance / (2.0 * std::max(stride, 0.05f));
}

}  // namespace

BonePose PoseCharacter(const LookRig& rig, const CharacterLook& look, const LookState& s) {
  std::array<BoneTurn, kLookBoneCount> t{};
  const float run = RunShare(s.speed);
  const float stride = std::max(look.stride, 0.05f) * Mathf::LerpUnclamped(1, kRunStride, run);
  const float leg = std::max(rig.legLength, 0.1f);
  const bool seated = s.hit && !s.holdingWeapon && s.hitSeconds > kSeatedAfter && !s.moving;
  const bool stunned = s.hit && !seated && s.hitSeconds > kKnockSeconds;

  // Idle: a slow breath, arms loose.
  Turn(t, LookBone::Body).scale = {1, 1 + 0.012f * Wave(s.seconds * 0.35), 1};
  Turn(t, LookBone::ArmLeft).euler.z = -4;
  Turn(t, LookBone::ArmRight).euler.z = 4;

  if (s.moving && !s.jumping) {
    // A planted foot moves back at leg * swing rate; the swing's amplitude makes that the
    // ground's speed: amplitude = stride / (pi * leg) radians.
    const float amplitude = std::min(stride / (Mathf::kPi * leg), 0.9f) * Mathf::kRad2Deg;
    const double cycles = StepCycles(s, stride);
    const float swing = Wave(cycles);
    Turn(t, LookBone::LegLeft).euler.x = -amplitude * swing;
    Turn(t, LookBone::LegRight).euler.x = amplitude * swing;
    const float arms = amplitude * Mathf::LerpUnclamped(0.9f, 1.6f, run);
    Turn(t, LookBone::ArmLeft).euler.x = arms * swing;
    Turn(t, LookBone::ArmRight).euler.x = -arms * swing;
    // Highest as the legs pass each other: twice a cycle.
    const float lift = leg * (1 - std::cos(amplitude * Mathf::kDeg2Rad));
    Turn(t, LookBone::Root).offset.y = lift * 0.5f * (1 + static_cast<float>(std::cos(2 * kTwoPi * cycles)));
    Turn(t, LookBone::Body).euler.x = Mathf::LerpUnclamped(4, 14, run);
    Turn(t, LookBone::Body).euler.y = -4 * swing;
  }
  if (s.jumping) {
    Turn(t, LookBone::LegLeft).euler.x = -35;
    Turn(t, LookBone::LegRight).euler.x = 10;
    Turn(t, LookBone::ArmLeft).euler.z = -70;
    Turn(t, LookBone::ArmRight).euler.z = 70;
  }
  if (s.carrying) {
    for (LookBone arm : {LookBone::ArmLeft, LookBone::ArmRight}) {
      BoneTurn& a = Turn(t, arm);
      // Forward, a little below the shoulders, where Hands holds the load.
      a.euler = {-80, 0, arm == LookBone::ArmLeft ? 10.0f : -10.0f};
    }
    Turn(t, LookBone::Body).euler.x -= 6;
  } else if (s.holdingWeapon) {
    Turn(t, LookBone::ArmRight).euler = {kHoldPitch, 0, 0};
    if (s.attacking) {
      const float sweep = Wave(s.seconds * kSwingsPerSecond);
      Turn(t, LookBone::ArmRight).euler.y = 55 * sweep;
      Turn(t, LookBone::Body).euler.y += 18 * sweep;
      Turn(t, LookBone::Body).euler.x += 8;
    }
  }
  if (seated) {
    // The seat holds the character's feet at the floor: the hips drop onto the stool.
    Turn(t, LookBone::Root).offset.y = -kSeatDrop * leg;
    Turn(t, LookBone::LegLeft).euler = {-85, 0, -3};
    Turn(t, LookBone::LegRight).euler = {-85, 0, 3};
    Turn(t, LookBone::ArmLeft).euler = {-35, 0, -6};
    Turn(t, LookBone::ArmRight).euler = {-35, 0, 6};
    Turn(t, LookBone::Body).euler = {-4, 0, 0};
  } else if (stunned) {
    const float sway = Wave(s.seconds * 1.4);
    Turn(t, LookBone::Body).euler += Vec3{-6, 0, 9 * sway};
    Turn(t, LookBone::Head).euler += Vec3{8 * Wave(s.seconds * 1.4 + 0.25), 0, -12 * sway};
    Turn(t, LookBone::ArmLeft).euler.z -= 25;
    Turn(t, LookBone::ArmRight).euler.z += 25;
  } else if (s.hit) {
    const float k = 1 - s.hitSeconds / kKnockSeconds;
    Turn(t, LookBone::Body).euler += Vec3{-22 * k, 0, 6 * k};
    Turn(t, LookBone::Head).euler.x -= 15 * k;
    Turn(t, LookBone::ArmLeft).euler.z -= 50 * k;
    Turn(t, LookBone::ArmRight).euler.z += 50 * k;
  }
  return Compose(rig, t);
}

Mat4 WeaponSwing(const LookRig& rig, const LookState& s) {
  if (!s.attacking || s.carrying || !s.holdingWeapon) return Mat4::identity();
  const Vec3 shoulder = rig.pivots[static_cast<size_t>(BoneIndex(LookBone::ArmRight))];
  const float sweep = Wave(s.seconds * kSwingsPerSecond);
  return Mat4::TRS(shoulder, Quat::Euler(0, 55 * sweep + 18 * sweep, 0), Vec3::one()) *
         Mat4::TRS(-shoulder, Quat::identity(), Vec3::one());
}

BonePose PoseCreature(const LookRig& rig, const CreatureLook& look, const LookState& s) {
  std::array<BoneTurn, kLookBoneCount> t{};
  const float stride = std::max(look.stride, 0.05f);
  const double cycles = StepCycles(s, stride);
  const float swing = Wave(cycles);
  const float height = std::max(rig.height, 0.2f);
  const Vec3 centre = rig.bodyCentre;

  if (look.gait == CreatureGait::Float) {
    Turn(t, LookBone::Root).offset.y = 0.15f + 0.05f * Wave(s.seconds * 0.6 + s.idleSeed);
  }
  if (s.carried) {
    // Dangling: feet kick, arms up.
    Turn(t, LookBone::LegLeft).euler.x = 30 * Wave(s.seconds * 3);
    Turn(t, LookBone::LegRight).euler.x = -30 * Wave(s.seconds * 3);
    Turn(t, LookBone::ArmLeft).euler.z = -110;
    Turn(t, LookBone::ArmRight).euler.z = 110;
    return Compose(rig, t);
  }
  if (s.moving) {
    switch (look.gait) {
      case CreatureGait::Waddle:
        Turn(t, LookBone::Root).euler.z = 9 * swing;
        Turn(t, LookBone::Root).offset.y = 0.03f * height * std::fabs(swing);
        Turn(t, LookBone::LegLeft).offset.y = 0.06f * height * std::max(swing, 0.0f);
        Turn(t, LookBone::LegRight).offset.y = 0.06f * height * std::max(-swing, 0.0f);
        Turn(t, LookBone::LegLeft).euler.x = -20 * swing;
        Turn(t, LookBone::LegRight).euler.x = 20 * swing;
        Turn(t, LookBone::ArmLeft).euler.x = 25 * swing;
        Turn(t, LookBone::ArmRight).euler.x = -25 * swing;
        break;
      case CreatureGait::Hop: {
        // One hop per stride: up and down over half a step cycle, squashed on landing.
        const float up = std::fabs(Wave(cycles));
        Turn(t, LookBone::Root).offset.y = 0.35f * height * up;
        Turn(t, LookBone::Root).scale = {1 + 0.08f * (1 - up), 1 - 0.12f * (1 - up), 1 + 0.08f * (1 - up)};
        Turn(t, LookBone::Root).euler.x = 8 * (up - 0.5f);
        Turn(t, LookBone::ArmLeft).euler.z = -40 * up;
        Turn(t, LookBone::ArmRight).euler.z = 40 * up;
        break;
      }
      case CreatureGait::Roll: {
        // Turned over the ground, a turn per circumference of the body resting on it; the
        // face stays up.
        const double circumference = 2 * Mathf::kPi * std::max(centre.y, 0.05f);
        const float turn = static_cast<float>(std::fmod(s.distance / circumference, 1.0)) * 360;
        const Mat4 roll = Mat4::TRS(centre, Quat::Euler(turn, 0, 0), Vec3::one()) *
                          Mat4::TRS(-centre, Quat::identity(), Vec3::one());
        BonePose pose = Compose(rig, t);
        pose[static_cast<size_t>(BoneIndex(LookBone::Body))] = roll;
        // The face and arms ride on top, bobbing a little as it rolls.
        const Mat4 bob = Mat4::TRS({0, 0.02f * height * std::fabs(Wave(cycles)), 0}, Quat::identity(), Vec3::one());
        for (LookBone b : {LookBone::Head, LookBone::ArmLeft, LookBone::ArmRight}) {
          pose[static_cast<size_t>(BoneIndex(b))] = bob;
        }
        return pose;
      }
      case CreatureGait::Float:
        Turn(t, LookBone::Root).euler.x = 10;
        Turn(t, LookBone::ArmLeft).euler.z = -30 - 15 * swing;
        Turn(t, LookBone::ArmRight).euler.z = 30 - 15 * swing;
        break;
    }
    return Compose(rig, t);
  }
  if (s.cheerSeconds >= 0 && s.cheerSeconds < kCheerSeconds) {
    // Little jumps with arms thrown up.
    const float up = std::fabs(Wave(s.cheerSeconds * 1.6));
    Turn(t, LookBone::Root).offset.y += 0.25f * height * up;
    Turn(t, LookBone::ArmLeft).euler.z = -130 - 20 * up;
    Turn(t, LookBone::ArmRight).euler.z = 130 + 20 * up;
    Turn(t, LookBone::Head).euler.x = -12;
    return Compose(rig, t);
  }
  // Idle: looks about, slowly and not in step with its neighbours, and breathes.
  const double idle = s.seconds + 7.0 * s.idleSeed;
  Turn(t, LookBone::Head).euler.y = 35 * Wave(idle * 0.13) + 10 * Wave(idle * 0.37);
  Turn(t, LookBone::Head).euler.x = 6 * Wave(idle * 0.21);
  Turn(t, LookBone::Body).scale = {1, 1 + 0.02f * Wave(idle * 0.4), 1};
  Turn(t, LookBone::ArmLeft).euler.z = -6 * Wave(idle * 0.4);
  Turn(t, LookBone::ArmRight).euler.z = 6 * Wave(idle * 0.4);
  return Compose(rig, t);
}

}  // namespace dz::desktop
