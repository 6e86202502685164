#include "platform/desktop/render/look_pose.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dz::desktop {
namespace {

size_t Bone(LookBone b) { return static_cast<size_t>(BoneIndex(b)); }

bool Same(const Mat4& a, const Mat4& b) {
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(a.m[i] - b.m[i]) > 1e-5f) return false;
  }
  return true;
}

// Where a part of the rig is under the pose (its centre, in the look's space).
Vec3 Posed(const LookRig& rig, const BonePose& pose, size_t part) {
  const LookPart& p = rig.parts[part];
  return pose[Bone(p.bone)].MultiplyPoint3x4(p.position);
}

// The lowest part hung on a bone (a shoe, a hand).
size_t LowestOn(const LookRig& rig, LookBone bone) {
  size_t best = rig.parts.size();
  for (size_t i = 0; i < rig.parts.size(); ++i) {
    if (rig.parts[i].bone != bone) continue;
    if (best == rig.parts.size() || rig.parts[i].position.y < rig.parts[best].position.y) best = i;
  }
  return best;
}

LookState Walking(float speed, double seconds) {
  LookState s;
  s.moving = true;
  s.speed = speed;
  s.seconds = seconds;
  s.distance = speed * seconds;
  return s;
}

TEST(LookPoseTest, APlantedFootKeepsPaceWithTheGroundAtAWalkAndARun) {
  const CharacterLook look;
  const LookRig rig = BuildCharacterRig(look);
  const size_t left = LowestOn(rig, LookBone::LegLeft), right = LowestOn(rig, LookBone::LegRight);
  for (float speed : {1.5f, 3.0f, 5.5f, 8.0f}) {
    SCOPED_TRACE(speed);
    // The legs pass each other twice a cycle; a cycle is two steps of the (run-lengthened)
    // stride. Find a crossing from the swing itself: where the feet are level in z.
    double crossing = 0;
    float closest = 1e9f;
    for (double t = 0; t < 2.0; t += 0.0005) {
      const BonePose pose = PoseCharacter(rig, look, Walking(speed, t));
      const float gap = std::fabs(Posed(rig, pose, left).z - Posed(rig, pose, right).z);
      if (t > 0.05 && gap < closest) {
        closest = gap;
        crossing = t;
      }
    }
    const double dt = 0.002;
    auto groundSpeed = [&](size_t foot) {
      // The look moves forward at `speed`; the foot's own motion adds to that.
      const float z0 = Posed(rig, PoseCharacter(rig, look, Walking(speed, crossing - dt)), foot).z;
      const float z1 = Posed(rig, PoseCharacter(rig, look, Walking(speed, crossing + dt)), foot).z;
      return speed + (z1 - z0) / static_cast<float>(2 * dt);
    };
    const float a = groundSpeed(left), b = groundSpeed(right);
    const float planted = std::min(std::fabs(a), std::fabs(b));
    const float swinging = std::max(std::fabs(a), std::fabs(b));
    EXPECT_LT(planted, 0.12f * speed);
    EXPECT_NEAR(swinging, 2 * speed, 0.25f * speed);
  }
}

TEST(LookPoseTest, TheArmsAnswerCarryingHoldingAndSwinging) {
  const CharacterLook look;
  const LookRig rig = BuildCharacterRig(look);
  const size_t leftHand = LowestOn(rig, LookBone::ArmLeft), rightHand = LowestOn(rig, LookBone::ArmRight);
  const BonePose rest = PoseCharacter(rig, look, {});

  LookState carrying;
  carrying.carrying = true;
  carrying.holdingWeapon = true;
  const BonePose carry = PoseCharacter(rig, look, carrying);
  for (size_t hand : {leftHand, rightHand}) {
    EXPECT_GT(Posed(rig, carry, hand).y, Posed(rig, rest, hand).y + 0.4f);
    EXPECT_GT(Posed(rig, carry, hand).z, 0.4f);
  }

  LookState holding;
  holding.holdingWeapon = true;
  const BonePose hold = PoseCharacter(rig, look, holding);
  EXPECT_GT(Posed(rig, hold, rightHand).z, 0.4f);  // forward, where Hands holds the weapon
  EXPECT_NEAR(Posed(rig, hold, leftHand).z, Posed(rig, rest, leftHand).z, 0.05f);
  EXPECT_TRUE(Same(WeaponSwing(rig, holding), Mat4::identity()));

  // Swinging turns the arm and the weapon alike, about the shoulder, back and forth.
  LookState swinging = holding;
  swinging.attacking = true;
  float lowest = 1e9f, highest = -1e9f;
  for (double t = 0; t < 0.4; t += 0.02) {
    swinging.seconds = t;
    const Vec3 hand = Posed(rig, PoseCharacter(rig, look, swinging), rightHand);
    const Vec3 carried = WeaponSwing(rig, swinging).MultiplyPoint3x4(Posed(rig, hold, rightHand));
    EXPECT_LT(Distance(hand, carried), 0.2f) << t;
    lowest = std::min(lowest, hand.x);
    highest = std::max(highest, hand.x);
  }
  EXPECT_GT(highest - lowest, 0.5f);
}

TEST(LookPoseTest, AHeldHitIsAKnockThenStunOrSeatedWhenTheWeaponIsAway) {
  const CharacterLook look;
  const LookRig rig = BuildCharacterRig(look);
  const size_t foot = LowestOn(rig, LookBone::LegLeft);
  const BonePose rest = PoseCharacter(rig, look, {});
  struct Case {
    const char* name;
    bool weapon;
    float held;
    bool seated;
  };
  for (const Case& c : {Case{"a fresh hit", false, 0.1f, false}, Case{"stunned", true, 2.0f, false},
                        Case{"seated", false, 2.0f, true}}) {
    SCOPED_TRACE(c.name);
    LookState s;
    s.hit = true;
    s.holdingWeapon = c.weapon;
    s.hitSeconds = c.held;
    s.seconds = 1.3;
    const BonePose pose = PoseCharacter(rig, look, s);
    EXPECT_EQ(Posed(rig, pose, foot).z > 0.5f, c.seated);  // the legs folded forward
    // Every hit pose moves the trunk.
    EXPECT_FALSE(Same(pose[Bone(LookBone::Body)], rest[Bone(LookBone::Body)]));
  }
}

TEST(LookPoseTest, CreaturesMoveByTheirGaitAndCheerWhenPlaced) {
  CreatureLook look;
  look.stride = 0.5f;
  auto rootLift = [&](const LookState& s) {
    const LookRig rig = BuildCreatureRig(look);
    return PoseCreature(rig, look, s)[Bone(LookBone::Root)].MultiplyPoint3x4(Vec3::zero()).y;
  };

  look.gait = CreatureGait::Hop;
  LookState hop = Walking(1, 0);
  hop.distance = 0.25;  // half a stride: at the top of the hop
  EXPECT_GT(rootLift(hop), 0.15f);
  hop.distance = 0.5;  // a whole stride: landed
  EXPECT_NEAR(rootLift(hop), 0, 0.01f);

  look.gait = CreatureGait::Roll;
  look.feet = false;
  const LookRig rolling = BuildCreatureRig(look);
  LookState roll = Walking(1, 0);
  const Mat4 start = PoseCreature(rolling, look, roll)[Bone(LookBone::Body)];
  // Rolling without slipping: half a circumference turns it upside down, a whole one back.
  const double circumference = 2 * Mathf::kPi * rolling.bodyCentre.y;
  roll.distance = 0.5 * circumference;
  const Mat4 upsideDown = PoseCreature(rolling, look, roll)[Bone(LookBone::Body)];
  EXPECT_NEAR(upsideDown.MultiplyVector(Vec3::up()).y, -1, 1e-3f);
  EXPECT_TRUE(Approximately(upsideDown.MultiplyPoint3x4(rolling.bodyCentre), rolling.bodyCentre, 1e-4f));
  roll.distance = circumference;
  EXPECT_TRUE(Same(PoseCreature(rolling, look, roll)[Bone(LookBone::Body)], start));
  roll.distance = 0.3;
  // The face rides on top, upright.
  EXPECT_NEAR(PoseCreature(rolling, look, roll)[Bone(LookBone::Head)].MultiplyVector(Vec3::up()).y, 1, 1e-4f);

  look.gait = CreatureGait::Waddle;
  look.feet = true;
  LookState placed;
  float highest = 0;
  for (float t = 0; t < 1; t += 0.05f) {
    placed.cheerSeconds = t;
    highest = std::max(highest, rootLift(placed));
  }
  EXPECT_GT(highest, 0.1f);  // jumps for joy
  placed.cheerSeconds = 10;  // long since: idle again, feet on the ground
  EXPECT_NEAR(rootLift(placed), 0, 1e-4f);
}

TEST(LookPoseTest, AnIdleCreatureLooksAboutOutOfStepWithItsNeighbours) {
  const CreatureLook look;
  const LookRig rig = BuildCreatureRig(look);
  auto facing = [&](double seconds, float seed) {
    LookState s;
    s.seconds = seconds;
    s.idleSeed = seed;
    return PoseCreature(rig, look, s)[Bone(LookBone::Head)].MultiplyVector(Vec3::forward());
  };
  float widest = 0;
  for (double t = 0; t < 10; t += 0.25) widest = std::max(widest, std::fabs(facing(t, 0).x));
  EXPECT_GT(widest, 0.3f);  // turns well to the side at times
  EXPECT_GT(Distance(facing(2, 0), facing(2, 0.5f)), 0.05f);
}

}  // namespace
}  // namespace dz::desktop
