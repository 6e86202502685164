// Transform: position, rotation and scale of a GameObject, relative to its parent.
// Every GameObject has exactly one, as its first component. World values are computed
// from the parent chain when read.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/foundation/math.h"

namespace dz {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void set_localPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Quat localRotation() const { return localRotation_; }
  void set_localRotation(Quat q) {
    localRotation_ = Normalized(q);
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void set_localScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }
  void set_localEulerAngles(Vec3 degrees) {
    localRotation_ = Quat::Euler(degrees);
    Touch();
  }
  // Changes whenever the world pose (position, rotation or scale) may have changed: a
  // write to this transform or an ancestor, or a new parent. Equal values mean the world
  // pose is exactly what it was, so a reader can keep what it computed from it.
  uint64_t poseVersion() const;

  Vec3 position() const;
  void set_position(Vec3 world);
  Quat rotation() const;
  void set_rotation(Quat world);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void set_eulerAngles(Vec3 degrees) { set_rotation(Quat::Euler(degrees)); }
  void SetPositionAndRotation(Vec3 position, Quat rotation);
  // The product of the scales up the chain (exact only without skewing rotations).
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Mat4 localToWorldMatrix() const;

  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  // Turns forward toward the target point.
  void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());

  Transform* parent() const { return parent_; }
  Transform& root();
  // Re-parents; with worldPositionStays the world pose is kept, otherwise the local pose.
  // A parent inside this object's own subtree is refused (logged).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(index); }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // A path of child names separated by '/', relative to this transform.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& ancestor) const;

 private:
  friend class Engine;
  friend class GameObject;
  void DetachFromParent();
  // A new version for this transform's own pose or parent link.
  void Touch();

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = Quat::identity();
  Vec3 localScale_{1, 1, 1};
  // Hierarchy links are kept consistent by the engine: a child is destroyed with its
  // parent and unlinked when destroyed alone, so these never dangle.
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Versions come from one counter and only grow, so the newest up the chain changes with
  // any write to the chain: writes cost no walk over the children.
  uint64_t ownVersion_ = 0;
};

}  // namespace dz
