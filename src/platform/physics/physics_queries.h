// Physics queries on the current engine's world, as game code calls them: the nearest ray
// hit, sphere casts and sphere overlaps into the caller's fixed buffers. Queries see the
// colliders as placed at the last physics step (or the last SyncTransforms, or their
// registration); a collider moved since then is found at its old place. No query
// allocates memory.
//
// Results name colliders by pointer: valid until the end of the frame (the earliest time a
// collider can be destroyed); keep a Ref<Collider> to hold one longer.
#pragma once

#include <span>

#include "platform/foundation/math.h"
#include "platform/physics/layer_mask.h"

namespace dz {

class Collider;
class GameObject;
class Transform;
class Rigidbody;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction {
  UseGlobal,  // as Physics::queriesHitTriggers says (true by default)
  Ignore,
  Collide,
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vec3 point;          // world space; for a sphere cast, the touching point on the collider
  Vec3 normal;         // the surface's normal at the point, facing the query
  float distance = 0;  // along the ray from its origin; 0 when a sphere cast starts inside

  GameObject* gameObject() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

class Physics {
 public:
  // A maximum distance of infinity (or beyond) is cut at 10 km.
  static constexpr float kInfinity = Mathf::kInfinity;

  // The nearest collider on `mask` that the ray enters within maxDistance. A ray that
  // starts inside a convex collider does not hit it. False when nothing is hit (`hit` is
  // then left alone).
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                      LayerMask mask = LayerMask::Everything(),
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Sweeps a sphere of `radius` from the ray's origin along its direction and writes the
  // colliders it touches into `out`, one hit per collider, nearest first. Colliders the
  // sphere overlaps at its start have distance 0, point = the ray's origin and
  // normal = -direction. Returns how many hits were written: never more than out.size();
  // when more colliders are touched, the nearest out.size() are kept.
  static int SphereCastNonAlloc(
      const Ray& ray, float radius, std::span<RaycastHit> out, float maxDistance = kInfinity,
      LayerMask mask = LayerMask::Everything(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest hit of the same sweep (of equal nearest distances, any), found without
  // looking at the colliders beyond it.
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything(),
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Writes the colliders that overlap (or touch) the sphere into `out`, in registration
  // order. Returns how many were written: never more than out.size().
  static int OverlapSphereNonAlloc(
      Vec3 center, float radius, std::span<Collider*> out, LayerMask mask = LayerMask::Everything(),
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Places every collider at its object's current pose now, instead of at the next step.
  static void SyncTransforms();

  // Settings of the current engine's world.
  static Vec3 gravity();  // metres/s², (0, -9.81, 0) by default
  static void set_gravity(Vec3 g);
  static bool queriesHitTriggers();  // true by default
  static void set_queriesHitTriggers(bool hit);
  // Colliders on layers a and b never block each other nor raise trigger events for each
  // other (queries are filtered by their masks instead). Every pair collides by default.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
};

}  // namespace dz
