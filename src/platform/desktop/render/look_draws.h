// The looks' part of a frame's draw list: every enabled CharacterLook and CreatureLook
// becomes its generated parts (built once per look, their meshes from the smooth mesh
// cache), posed from the look's animator and its motion over the ground (look_pose.h).
// A character's "Hands" child (the weapon, a carried DeduzIzo) follows the weapon arm's
// swing; the whole-body poses of pose.h are not applied to an animator that drives a look.
// Keeps its storage from frame to frame; allocates only for a look it has not seen before.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/desktop/render/look_pose.h"
#include "platform/desktop/render/smooth_mesh_cache.h"
#include "platform/foundation/math.h"

namespace dz {
class Animator;
class Component;
class Engine;
class MeshRenderer;
class Transform;
}  // namespace dz

namespace dz::desktop {

struct MeshDraw;

class LookDraws {
 public:
  struct Posed {
    const Transform* transform = nullptr;  // the look's object
    const Component* look = nullptr;
  };

  // Poses every look for `seconds` of game time.
  void Animate(const Engine& engine, double seconds);
  // Whether this animator's object carries a look (and so is not posed as a whole).
  static bool DrivesLook(const Animator& animator);
  // Extra poses for transforms below the looks ("Hands"), in their own space.
  const std::vector<std::pair<const Transform*, Mat4>>& childPoses() const { return childPoses_; }
  const std::vector<Posed>& posed() const { return posed_; }
  // Appends the parts of a posed look placed at `world`; false when the look is out of
  // view (nothing appended).
  template <class IsVisible>
  bool Append(const Posed& p, const Mat4& world, int outline, IsVisible visible,
              std::vector<MeshDraw>& out);

  const SmoothMeshCache& meshes() const { return meshes_; }
  // A renderer's Smooth shape at its size, from the same cache.
  int MeshFor(const MeshRenderer& renderer);

 private:
  struct Entry {
    LookRig rig;
    std::vector<int> meshIds;  // by part
    Color shirt, hat;          // a character's colours the rig was built with
    const MeshRenderer* colorsFrom = nullptr;  // a creature's, this frame
    LookState state;
    BonePose pose{};
    Vec3 lastPosition;
    double lastSeconds = 0;
    const Transform* lastParent = nullptr;
    double placedAt = -1;  // game time it was put into a slot, or -1
    bool fresh = true;
    int seenFrame = 0;
  };
  // A look's entry is kept by its object id, which a later object never reuses, so that a
  // new look at a freed look's address never takes its parts.
  static uint64_t KeyOf(const Component* look);
  Entry& EntryFor(const Component* look, int frame);
  void Build(Entry& e, LookRig rig);
  void Track(Entry& e, const Transform& t, const Animator* animator, double seconds);
  void AppendParts(const Entry& e, const Mat4& world, int outline, std::vector<MeshDraw>& out) const;

  SmoothMeshCache meshes_;
  std::unordered_map<uint64_t, Entry> entries_;
  std::vector<std::pair<const Transform*, Mat4>> childPoses_;
  std::vector<Posed> posed_;
  int frame_ = 0;
};

template <class IsVisible>
bool LookDraws::Append(const Posed& p, const Mat4& world, int outline, IsVisible visible,
                       std::vector<MeshDraw>& out) {
  const auto it = entries_.find(KeyOf(p.look));
  if (it == entries_.end()) return false;
  const Entry& e = it->second;
  const float h = e.rig.height;
  if (!visible(world.MultiplyPoint3x4({0, 0.5f * h, 0}),
               h * Magnitude(world.MultiplyVector(Vec3::one())))) {
    return false;
  }
  AppendParts(e, world, outline, out);
  return true;
}

}  // namespace dz::desktop
