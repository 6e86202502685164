// One physics step: colliders follow their transforms, bodies are simulated and write
// their poses back, then trigger events go out (trigger_events.cpp).
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/transform.h"

namespace dz::physics_detail {

namespace {

constexpr float kMinMass = 0.0001f;  // kilograms

btTransform PoseOf(Vec3 position, Quat rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace

void WorldImpl::Step(float dt) {
  SyncTransforms();
  for (auto& entry : bodies) SyncBodyBeforeStep(*entry, dt);
  nextPairs.clear();            // the step's narrow phase adds the convex trigger pairs
  world.stepSimulation(dt, 0);  // one step of exactly dt
  for (auto& entry : bodies) WriteBackBody(*entry);
  // Colliders carried by bodies follow the poses just written.
  for (auto& proxy : proxies) {
    if (proxy->body && !proxy->body->kinematic) PlaceProxy(*proxy);
  }
  CollectTriggerPairs();
  DispatchTriggerEvents();
}

void WorldImpl::SyncTransforms() {
  // Index loops: placing may rebuild shapes, never add or remove proxies.
  for (size_t i = 0; i < proxies.size(); ++i) PlaceProxy(*proxies[i]);
  for (auto& entry : bodies) {
    ApplyBodyMode(*entry);
    if (entry->shapeDirty) RebuildCompound(*entry);
    Transform& t = entry->rigidbody->transform();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    if (entry->kinematic) {
      // Bullet derives the kinematic velocity (for contacts) from the motion state.
      entry->motion.setWorldTransform(PoseOf(position, rotation));
      entry->body->setWorldTransform(PoseOf(position, rotation));
    } else if (!(position == entry->writtenPosition) ||
               !IsExactlyEqual(rotation, entry->writtenRotation)) {
      // Game code moved the object: the body goes there, keeping its velocity.
      entry->body->setWorldTransform(PoseOf(position, rotation));
      entry->body->setInterpolationWorldTransform(PoseOf(position, rotation));
      entry->motion.setWorldTransform(PoseOf(position, rotation));
      entry->body->activate(true);
      entry->writtenPosition = position;
      entry->writtenRotation = rotation;
    }
    world.updateSingleAabb(entry->body.get());
  }
}

void WorldImpl::PlaceProxy(ColliderProxy& proxy) {
  Collider& collider = *proxy.collider;
  // A trigger flag or layer changed: the broadphase pairs were chosen under the old values.
  const bool isTrigger = collider.ActsAsTrigger();
  const int layer = std::clamp(collider.layer(), 0, LayerMask::kLayerCount - 1);
  if (isTrigger != proxy.isTrigger || layer != proxy.layer) {
    proxy.isTrigger = isTrigger;
    proxy.layer = layer;
    proxy.raisesTriggerEvents = isTrigger || proxy.built.kind != ColliderShapeKind::Mesh;
    proxy.object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   (isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    BodyEntry* wanted = nullptr;
    if (!isTrigger && !proxy.built.upright && proxy.built.kind != ColliderShapeKind::Mesh) {
      wanted = BodyOn(collider.gameObject());
    }
    if (wanted != proxy.body) {
      BodyEntry* old = proxy.body;
      proxy.body = wanted;
      if (old) RebuildCompound(*old);
      if (wanted) RebuildCompound(*wanted);
    }
    if (proxy.object.getBroadphaseHandle()) Readd(proxy);
  }

  const Transform& t = collider.transform();
  // Most colliders stand still: an unchanged pose version spares walking the parent chain.
  const bool still = proxy.placed && t.poseVersion() == proxy.placedVersion;
  const Vec3 scale = still ? proxy.placedScale : t.lossyScale();
  const ColliderShape shape = collider.Shape(scale);
  bool reshaped = false;
  const MeshCollider* mesh = shape.kind == ColliderShapeKind::Mesh ? proxy.meshCollider : nullptr;
  if (!(shape == proxy.built) || (mesh && mesh->meshVersion() != proxy.meshVersion)) {
    reshaped = BuildShape(proxy, shape);
    if (!reshaped) {
      // Bad mesh data (logged): keep the old shape, and do not try again until it changes.
      proxy.built = shape;
      if (mesh) proxy.meshVersion = mesh->meshVersion();
    }
  }
  if (!reshaped && still) return;
  const Vec3 position = still ? proxy.placedPosition : t.position();
  const Quat rotation = still ? proxy.placedRotation : t.rotation();
  proxy.placedVersion = t.poseVersion();
  if (!reshaped && proxy.placed && position == proxy.placedPosition &&
      IsExactlyEqual(rotation, proxy.placedRotation) && scale == proxy.placedScale) {
    return;
  }
  proxy.placed = true;
  proxy.placedPosition = position;
  proxy.placedRotation = rotation;
  proxy.placedScale = scale;
  const Vec3 origin = position + rotation * Scale(proxy.built.center, scale);
  proxy.object.setWorldTransform(PoseOf(origin, proxy.built.upright ? Quat::identity() : rotation));
  if (proxy.object.getBroadphaseHandle()) world.updateSingleAabb(&proxy.object);
  if (reshaped && proxy.body) RebuildCompound(*proxy.body);
}

// ---------------------------------------------------------------------------------------
// Bodies

void WorldImpl::AddBody(Rigidbody& rigidbody) {
  if (rigidbody.entry_) return;
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& entry = *owned;
  entry.rigidbody = &rigidbody;
  entry.kinematic = rigidbody.isKinematic;
  entry.mass = std::max(rigidbody.mass, kMinMass);
  entry.freezeRotation = rigidbody.freezeRotation;
  entry.layer = std::clamp(rigidbody.gameObject().layer(), 0, LayerMask::kLayerCount - 1);
  Transform& t = rigidbody.transform();
  entry.writtenPosition = t.position();
  entry.writtenRotation = t.rotation();
  entry.motion.setWorldTransform(PoseOf(entry.writtenPosition, entry.writtenRotation));
  btRigidBody::btRigidBodyConstructionInfo info(entry.kinematic ? 0 : entry.mass, &entry.motion,
                                                &entry.compound);
  entry.body = std::make_unique<btRigidBody>(info);
  entry.body->setUserIndex(kBodyObject);
  entry.body->setUserPointer(&entry);
  entry.body->setFlags(entry.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rigidbody.entry_ = &entry;
  bodies.push_back(std::move(owned));
  // The solid convex colliders already on the object become the body's shape.
  for (auto& proxy : proxies) {
    if (&proxy->collider->gameObject() == &rigidbody.gameObject() && !proxy->isTrigger &&
        !proxy->built.upright && proxy->built.kind != ColliderShapeKind::Mesh) {
      proxy->body = &entry;
      Readd(*proxy);  // its pairs with other bodies no longer apply
    }
  }
  ApplyBodyMode(entry);  // not in the world yet: flags and mass are applied from scratch
  RebuildCompound(entry);
}

void WorldImpl::RemoveBody(Rigidbody& rigidbody) {
  BodyEntry* entry = rigidbody.entry_;
  if (!entry) return;
  rigidbody.entry_ = nullptr;
  world.removeRigidBody(entry->body.get());
  for (auto& proxy : proxies) {
    if (proxy->body == entry) {
      proxy->body = nullptr;
      Readd(*proxy);  // it now stands for an object without a body
    }
  }
  auto it = std::find_if(bodies.begin(), bodies.end(),
                         [entry](const auto& owned) { return owned.get() == entry; });
  if (it != bodies.end()) bodies.erase(it);
}

void WorldImpl::RebuildCompound(BodyEntry& entry) {
  entry.shapeDirty = false;
  while (entry.compound.getNumChildShapes() > 0) {
    entry.compound.removeChildShapeByIndex(entry.compound.getNumChildShapes() - 1);
  }
  for (auto& proxy : proxies) {
    if (proxy->body != &entry) continue;
    // The body's frame is the object's pose; the child sits at the collider's centre.
    const Vec3 offset = Scale(proxy->built.center, proxy->placedScale);
    entry.compound.addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)),
                                 proxy->shape.get());
  }
  if (!entry.kinematic) {
    btVector3 inertia(0, 0, 0);
    if (entry.compound.getNumChildShapes() > 0)
      entry.compound.calculateLocalInertia(entry.mass, inertia);
    entry.body->setMassProps(entry.mass, inertia);
    entry.body->updateInertiaTensor();
  }
  if (btBroadphaseProxy* handle = entry.body->getBroadphaseHandle()) {
    broadphase.getOverlappingPairCache()->cleanProxyFromPairs(handle, &dispatcher);
    world.updateSingleAabb(entry.body.get());
  }
}

void WorldImpl::ApplyBodyMode(BodyEntry& entry) {
  const Rigidbody& rb = *entry.rigidbody;
  const float mass = std::max(rb.mass, kMinMass);
  const int layer = std::clamp(rb.gameObject().layer(), 0, LayerMask::kLayerCount - 1);
  if (entry.kinematic == rb.isKinematic && entry.mass == mass &&
      entry.freezeRotation == rb.freezeRotation && entry.layer == layer &&
      entry.body->getBroadphaseHandle()) {
    return;
  }
  btRigidBody& body = *entry.body;
  if (body.getBroadphaseHandle()) world.removeRigidBody(&body);
  entry.kinematic = rb.isKinematic;
  entry.mass = mass;
  entry.freezeRotation = rb.freezeRotation;
  entry.layer = layer;
  if (entry.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    btVector3 inertia(0, 0, 0);
    if (entry.compound.getNumChildShapes() > 0) entry.compound.calculateLocalInertia(mass, inertia);
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.forceActivationState(ACTIVE_TAG);
    body.activate(true);
  }
  const btScalar angular = entry.freezeRotation ? 0 : 1;
  body.setAngularFactor(angular);
  if (entry.freezeRotation) body.setAngularVelocity(btVector3(0, 0, 0));
  world.addRigidBody(&body, kBodyGroup, kSolidGroup | kBodyGroup);
  // The transform is where the body is: a switch to dynamic starts from here.
  const Transform& t = rb.transform();
  entry.writtenPosition = t.position();
  entry.writtenRotation = t.rotation();
  body.setWorldTransform(PoseOf(entry.writtenPosition, entry.writtenRotation));
  body.setInterpolationWorldTransform(body.getWorldTransform());
  entry.motion.setWorldTransform(body.getWorldTransform());
}

void WorldImpl::SyncBodyBeforeStep(BodyEntry& entry, float dt) {
  if (entry.kinematic) return;
  btRigidBody& body = *entry.body;
  const Rigidbody& rb = *entry.rigidbody;
  body.setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
  if (!body.isActive()) return;  // at rest: Bullet wakes it when something touches it
  if (rb.drag > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + rb.drag * dt));
  if (rb.angularDrag > 0)
    body.setAngularVelocity(body.getAngularVelocity() / (1 + rb.angularDrag * dt));
}

void WorldImpl::WriteBackBody(BodyEntry& entry) {
  if (entry.kinematic || !entry.body->isActive()) return;
  const btTransform& pose = entry.body->getWorldTransform();
  Transform& t = entry.rigidbody->transform();
  t.SetPositionAndRotation(ToVec3(pose.getOrigin()), ToQuat(pose.getRotation()));
  // Read back: a parent's transform may round the values.
  entry.writtenPosition = t.position();
  entry.writtenRotation = t.rotation();
}

}  // namespace dz::physics_detail
