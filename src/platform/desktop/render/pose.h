// The small extra pose a character is drawn with, read from its animator's parameters, so
// that what it does reads on screen without skeletal animation. Applied to the animator
// object's whole subtree, about the object's origin (the feet):
//   "IsMove"     a bob and a waddle, leaning into the walk
//   "IsJump"     lifted off the ground
//   "IsAttack2"  a swinging twist, leaning in
//   "IsHit"      knocked back and tilted (also shown while seated)
//   carrying     ("Blend_Idle_ID" or "Blend_Move_ID" at 1) leaning back under the load
// Poses add up when several hold. A disabled animator is drawn idle; its speed scales the
// swing and the bob. An animator that drives a look (look_draws.h) is posed by its rig
// instead. Pure CPU code, no OpenGL.
#pragma once

#include "platform/animation/animator.h"
#include "platform/foundation/math.h"

namespace dz::desktop {

struct CharacterPose {
  Vec3 offset;        // metres, in the animator object's space
  Vec3 eulerDegrees;  // x leans forward, y turns right, z rolls (Quat::Euler order)

  bool IsIdle() const { return offset == Vec3::zero() && eulerDegrees == Vec3::zero(); }
  // The pose as a transform in the animator object's space.
  Mat4 Matrix() const { return Mat4::TRS(offset, Quat::Euler(eulerDegrees), Vec3::one()); }
};

// The pose at `seconds` of game time.
CharacterPose PoseFor(const Animator& animator, double seconds);

}  // namespace dz::desktop
