/*
 * Passes static query and settings calls on to the PhysicsWorld service of the current engine. No
 * state is kept here: each call looks the world up, so an engine must be current when it is made.
 * The accessors of RaycastHit are the exception, as they work from the stored collider pointer
 * alone.
 */
#include "platform/physics/physics_queries.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dz {

namespace {
// Not cached, since a kept reference would go on naming the world of an earlier engine.
PhysicsWorld& World() { return Engine::Current().Service<PhysicsWorld>(); }
}  // namespace

// A hit that was never filled in has a null collider, so this accessor and the next two answer
// null for it.
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return World().Raycast(ray, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  // The world's query needs somewhere to write; the caller wants only the yes or no.
  RaycastHit ignored;
  return World().Raycast(ray, ignored, maxDistance, mask, triggers);
}

int Physics::SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> out,
                                float maxDistance, LayerMask mask,
                                QueryTriggerInteraction triggers) {
  return World().SphereCastNonAlloc(ray, radius, out, maxDistance, mask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers) {
  // The search writes to a local, so the caller's hit changes only on success, whatever a miss
  // leaves behind.
  RaycastHit nearest;
  if (!World().SphereCast(ray, radius, nearest, maxDistance, mask, triggers)) return false;
  hit = nearest;
  return true;
}

int Physics::OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> out,
                                   LayerMask mask, QueryTriggerInteraction triggers) {
  return World().OverlapSphereNonAlloc(center, radius, out, mask, triggers);
}

void Physics::SyncTransforms() { World().SyncTransforms(); }

Vec3 Physics::gravity() { return World().gravity(); }
void Physics::set_gravity(Vec3 g) { World().set_gravity(g); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers(); }
void Physics::set_queriesHitTriggers(bool hit) { World().set_queriesHitTriggers(hit); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  World().IgnoreLayerCollision(a, b, ignore);
}
bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return World().GetIgnoreLayerCollision(a, b);
}

}  // namespace dz
