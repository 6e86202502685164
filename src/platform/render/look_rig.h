// A look's generated model: smooth parts, each hung on a bone of a small rig that the
// renderer poses from the look's animator. Parts and pivots are in the look object's space
// (its origin at the feet, +Z forward) in the rest pose. Bones and their parents:
//   Root                 the whole model (bob, hop, roll)
//     Body               the trunk (lean, twist)
//       Head             (turn, nod); its ears and hat go with it
//       ArmLeft, ArmRight  about the shoulders
//     LegLeft, LegRight  about the hips
#pragma once

#include <array>
#include <vector>

#include "platform/foundation/math.h"
#include "platform/render/smooth_shape.h"

namespace dz {

enum class LookBone { Root, Body, Head, ArmLeft, ArmRight, LegLeft, LegRight };
inline constexpr int kLookBoneCount = 7;
inline constexpr std::array<LookBone, kLookBoneCount> kLookBoneParent{
    LookBone::Root, LookBone::Root, LookBone::Body, LookBone::Body,
    LookBone::Body, LookBone::Root, LookBone::Root};

struct LookPart {
  SmoothShape shape;
  LookBone bone = LookBone::Root;
  Vec3 position;      // the shape's centre
  Vec3 eulerDegrees;  // the shape's turn (Quat::Euler order)
  Color color = Color::white();
  int slot = -1;  // a material slot of the look's colour source that overrides color, or -1
};

struct LookRig {
  std::vector<LookPart> parts;
  std::array<Vec3, kLookBoneCount> pivots{};  // where each bone turns
  Vec3 bodyCentre;                            // the trunk's middle (a creature rolls about it)
  float height = 1;                           // metres, feet to crown
  float legLength = 0;                        // metres, hip to sole (0: no legs)
};

inline int BoneIndex(LookBone b) { return static_cast<int>(b); }

}  // namespace dz
