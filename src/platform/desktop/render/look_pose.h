// How a look's rig is posed: what its animator and its motion say (look_draws.cpp gathers
// this each frame), turned into a matrix per bone in the look object's space. Pure CPU code.
//
// Characters: idle breathing; walk and run cycles whose phase advances with the distance
// covered (one cycle is two steps of `stride`, and the legs swing just far enough that a
// planted foot keeps pace with the ground); jump (legs tucked, arms out); carrying (both
// arms up to the load); the weapon held forward in the right hand, swung while attacking;
// a hit knocks the trunk back, a longer one (stunned) sways dizzily; seated (hit held
// with the weapon put away) the legs fold forward.
// Creatures: their gait while moving (waddle rocks side to side, hop bounces one stride a
// hop, roll turns the body over the ground, float bobs in the air), looking about when
// idle, dangling when carried, jumping with arms up for a while after being placed.
#pragma once

#include <array>

#include "platform/foundation/math.h"
#include "platform/render/character_look.h"
#include "platform/render/creature_look.h"
#include "platform/render/look_rig.h"

namespace dz::desktop {

struct LookState {
  double seconds = 0;      // game time, scaled by the animator's speed
  float speed = 0;         // metres per second over the ground, smoothed
  double distance = 0;     // metres walked while moving, since the look was first drawn
  bool moving = false;
  bool jumping = false;
  bool attacking = false;
  bool hit = false;
  float hitSeconds = 0;    // how long the hit has been held
  bool carrying = false;   // a character carries something in both hands
  bool holdingWeapon = false;
  bool carried = false;    // a creature in someone's hands
  float cheerSeconds = -1; // since a creature was placed in a slot; negative: not cheering
  float idleSeed = 0;      // 0..1, so that idle creatures do not move in step
};

using BonePose = std::array<Mat4, kLookBoneCount>;

BonePose PoseCharacter(const LookRig& rig, const CharacterLook& look, const LookState& s);
BonePose PoseCreature(const LookRig& rig, const CreatureLook& look, const LookState& s);

// The right arm's turn relative to its weapon-holding pose, about the shoulder, in the look
// object's space: what the hand's contents are turned by.
Mat4 WeaponSwing(const LookRig& rig, const LookState& s);

}  // namespace dz::desktop
