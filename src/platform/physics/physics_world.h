// PhysicsWorld: the engine's physics service (Engine::Service<PhysicsWorld>()), made when
// the first collider or body registers or the first query runs, and destroyed after every
// object. It takes part in the frame as a system: each fixed step runs one physics step.
//
// One step (FixedStep, after the components' FixedUpdate):
//   1. place every registered collider at its object's current pose (scale included);
//      kinematic bodies follow their transforms, moved dynamic bodies are teleported;
//   2. drag and forces on dynamic bodies, then Bullet's step of dt;
//   3. dynamic bodies write their poses back to their objects (and those colliders follow);
//   4. trigger events, in this order: every exit, every enter, every stay. A pair is a
//      trigger and any collider it overlaps (two triggers count; two solids do not; a solid
//      level mesh does not). Each event goes first to the components of the trigger's object
//      (with the other collider), then to those of the other object (with the trigger);
//      for two triggers, the one registered first goes first. Pairs are ordered by the
//      colliders' registration. Only active-and-enabled components of objects not marked
//      for destruction receive them; an event whose collider left the world during an
//      earlier callback of the same step is dropped.
// Disabling or destroying a collider or deactivating its object removes it at once and
// sends no exit; registered again while it still overlaps, it gets a fresh enter.
#pragma once

#include <memory>
#include <span>

#include "platform/core/engine.h"
#include "platform/foundation/math.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_queries.h"

namespace dz {

class Collider;
class Rigidbody;
class CharacterController;
namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld final : public EngineService, public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;
  // Places every registered collider at its object's current pose now.
  void SyncTransforms();

  // Queries: see Physics in physics_queries.h.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, LayerMask mask,
                  QueryTriggerInteraction triggers);
  int SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> out, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers);
  int OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> out, LayerMask mask,
                            QueryTriggerInteraction triggers);

  Vec3 gravity() const;
  void set_gravity(Vec3 g);
  bool queriesHitTriggers() const;
  void set_queriesHitTriggers(bool hit);
  void IgnoreLayerCollision(int a, int b, bool ignore);  // layers outside 0..31 are refused
  bool GetIgnoreLayerCollision(int a, int b) const;

  // For tests and diagnostics.
  int ColliderCount() const;
  int BodyCount() const;
  int TriggerPairCount() const;  // overlapping trigger pairs after the last step

 private:
  friend class Collider;
  friend class MeshCollider;
  friend class Rigidbody;
  friend class CharacterController;
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void Refresh(Collider& collider);  // its shape data changed: rebuild, or register at last
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body);
  physics_detail::WorldImpl& impl() { return *impl_; }

  Engine& engine_;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace dz
