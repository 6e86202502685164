// Colliders: the shapes that give an object a presence in the physics world. A collider
// follows its object's world pose (position, rotation, lossy scale) at every physics step;
// moving the object moves the collider. It takes part while it is registered: its object
// active in the hierarchy and the collider enabled. Queries and trigger events see only
// registered colliders.
//
// The fields (size, radius, isTrigger, ...) and the object's layer may change at any time;
// the world applies them when it next places the colliders: at the next physics step, or
// at Physics::SyncTransforms(). (A scene file's values are in place before registration.)
//
// A trigger (isTrigger) blocks nothing and reports overlaps instead: after each physics
// step, OnTriggerEnter/Stay/Exit go to the components of both objects (see physics_world.h).
// A solid collider blocks the character mover and rigid bodies and is hit by queries.
//
// Kinds: BoxCollider, SphereCollider, CapsuleCollider, MeshCollider (static level geometry),
// and the character mover's capsule (character_controller.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"

namespace dz {

class Rigidbody;
namespace physics_detail {
struct ColliderProxy;
struct WorldImpl;
}  // namespace physics_detail

enum class Axis { X, Y, Z };
DZ_JSON_ENUM(Axis, {{Axis::X, "X"}, {Axis::Y, "Y"}, {Axis::Z, "Z"}})

enum class ColliderShapeKind { Box, Sphere, Capsule, Mesh };

// What the physics world builds for a collider, in world units (the object's scale
// applied), placed at `center` in the object's local space.
struct ColliderShape {
  ColliderShapeKind kind = ColliderShapeKind::Box;
  Vec3 center;           // local space, before scaling
  Vec3 halfExtents;      // Box
  float radius = 0;      // Sphere, Capsule
  float height = 0;      // Capsule: end to end, both caps included
  Axis axis = Axis::Y;   // Capsule
  bool upright = false;  // keeps world up whatever the object's rotation (character mover)
  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger = false;  // reports overlaps instead of blocking

  int layer() const;  // the object's layer, 0..31
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  // The Rigidbody on this collider's object, or nullptr.
  Rigidbody* attachedRigidbody() const;
  // True while the physics world holds this collider (object active, collider enabled).
  bool IsRegistered() const { return proxy_ != nullptr; }

  // The shape for an object whose lossy scale is `lossyScale`.
  virtual ColliderShape Shape(Vec3 lossyScale) const = 0;
  // isTrigger as the world reads it (the character mover is never a trigger).
  virtual bool ActsAsTrigger() const { return isTrigger; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Collider() = default;
  physics_detail::ColliderProxy* proxy() const { return proxy_; }

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::ColliderProxy* proxy_ = nullptr;  // owned by the world while registered
};

class BoxCollider : public Collider {
 public:
  Vec3 center;         // local space
  Vec3 size{1, 1, 1};  // local space, full edge lengths

  ColliderShape Shape(Vec3 lossyScale) const override;

  static void Fields(FieldList<BoxCollider>& f) {
    f("isTrigger", &Collider::isTrigger)("center", &BoxCollider::center)("size",
                                                                         &BoxCollider::size);
  }
};

class SphereCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;  // scaled by the largest scale component

  ColliderShape Shape(Vec3 lossyScale) const override;

  static void Fields(FieldList<SphereCollider>& f) {
    f("isTrigger", &Collider::isTrigger)("center", &SphereCollider::center)(
        "radius", &SphereCollider::radius);
  }
};

class CapsuleCollider : public Collider {
 public:
  Vec3 center;
  float radius = 0.5f;       // scaled by the larger of the two cross-axis scales
  float height = 2;          // end to end, both caps included; never below 2 x radius
  Axis direction = Axis::Y;  // the local axis the capsule lies along

  ColliderShape Shape(Vec3 lossyScale) const override;

  static void Fields(FieldList<CapsuleCollider>& f) {
    f("isTrigger", &Collider::isTrigger)("center", &CapsuleCollider::center)(
        "radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)(
        "direction", &CapsuleCollider::direction);
  }
};

// A box of level geometry for MeshCollider's box list.
struct MeshBox {
  Vec3 center;
  Vec3 size{1, 1, 1};
  static void Fields(FieldList<MeshBox>& f) {
    f("center", &MeshBox::center)("size", &MeshBox::size);
  }
};

// Static triangle geometry for the level: floors, walls, ramps. The triangles are the
// `triangles` index list over `vertices`, plus twelve triangles for each entry of `boxes`,
// all in the object's local space. Either winding is fine: rays and sweeps hit both sides.
// Limits: a mesh never moves with a rigid body and does not take part in trigger events
// as a solid (level geometry is not reported to every trigger that rests on it); a trigger
// mesh reports the convex colliders that enter it.
// The world reads the data when the collider registers; after changing the fields at run
// time, call MeshChanged() (the setters below do). A mesh without triangles is not
// registered until it gets some; one with bad indices is left out with an error.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle
  std::vector<MeshBox> boxes;

  ColliderShape Shape(Vec3 lossyScale) const override;

  // Replaces the triangle list (the box list stays).
  void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles);
  // Appends a box to the box list.
  void AddBox(Vec3 boxCenter, Vec3 boxSize);
  // A flat square of the given edge length at local height y, facing up.
  void SetFlatGround(float edgeLength, float y = 0);
  // Rebuilds the collider's shape now from the current fields.
  void MeshChanged();
  int meshVersion() const { return meshVersion_; }

  // The triangle soup the world builds: every triangle and every box's triangles.
  void BuildTriangles(std::vector<Vec3>& outVertices, std::vector<int>& outIndices) const;

  static void Fields(FieldList<MeshCollider>& f) {
    f("isTrigger", &Collider::isTrigger)("vertices", &MeshCollider::vertices)(
        "triangles", &MeshCollider::triangles)("boxes", &MeshCollider::boxes);
  }

 private:
  int meshVersion_ = 0;
};

}  // namespace dz
