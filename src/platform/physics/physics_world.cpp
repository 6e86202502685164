// The physics service and the registration of colliders and bodies with Bullet.
#include "platform/physics/physics_world.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/foundation/log.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"

namespace dz {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------
// PhysicsWorld

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), impl_(std::make_unique<WorldImpl>(engine)) {
  // Registered last, when impl_ already exists for FixedStep to use.
  engine_.AddSystem(this);
}

// The destructor body runs before impl_ is destroyed, so the engine drops this system while its
// world still exists.
PhysicsWorld::~PhysicsWorld() { engine_.RemoveSystem(this); }

void PhysicsWorld::FixedStep(float dt) { impl_->Step(dt); }
void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  return impl_->Raycast(ray, hit, maxDistance, mask, triggers);
}
bool PhysicsWorld::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                              LayerMask mask, QueryTriggerInteraction triggers) {
  // The names cross over here: WorldImpl::SphereCast is the version that fills a buffer, and the
  // single hit comes from SphereCastNearest.
  return impl_->SphereCastNearest(ray, radius, hit, maxDistance, mask, triggers);
}
int PhysicsWorld::SphereCastNonAlloc(const Ray& ray, float radius, std::span<RaycastHit> out,
                                     float maxDistance, LayerMask mask,
                                     QueryTriggerInteraction triggers) {
  return impl_->SphereCast(ray, radius, out, maxDistance, mask, triggers);
}
int PhysicsWorld::OverlapSphereNonAlloc(Vec3 center, float radius, std::span<Collider*> out,
                                        LayerMask mask, QueryTriggerInteraction triggers) {
  return impl_->OverlapSphere(center, radius, out, mask, triggers);
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
// Only stored here; SyncBodyBeforeStep hands it to each dynamic body at the next step, or zero to
// one with useGravity off.
void PhysicsWorld::set_gravity(Vec3 g) { impl_->gravity = g; }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::set_queriesHitTriggers(bool hit) { impl_->queriesHitTriggers = hit; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    Log::Warning(fmt::format("Physics.IgnoreLayerCollision: layers {} and {} must be 0..31", a, b));
    return;
  }
  // Changes one bit in one row. The table must stay symmetric, because PairFilter reads only the
  // row of one object in a pair; hence the two calls below. Ignoring layers 1 and 3 clears bit 3
  // of row 1 and bit 1 of row 3.
  auto set = [&](int row, int column) {
    uint32_t& bits = impl_->layerCollides[static_cast<size_t>(row)];
    bits =
        ignore ? (bits & ~LayerMask::Layer(column).value) : (bits | LayerMask::Layer(column).value);
  };
  set(a, b);
  set(b, a);
  // Pairs already found by the broadphase were let through under the old rule.
  for (auto& proxy : impl_->proxies) {
    if (proxy->layer == a || proxy->layer == b) impl_->Readd(*proxy);
  }
  for (auto& entry : impl_->bodies) {
    if (entry->layer == a || entry->layer == b) impl_->Readd(*entry);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // A layer outside the range counts as not ignored, and is not logged.
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
  return !impl_->LayersCollide(a, b);
}

int PhysicsWorld::ColliderCount() const { return static_cast<int>(impl_->proxies.size()); }
int PhysicsWorld::BodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::TriggerPairCount() const { return static_cast<int>(impl_->pairs.size()); }

void PhysicsWorld::Register(Collider& collider) { impl_->AddCollider(collider); }
void PhysicsWorld::Unregister(Collider& collider) { impl_->RemoveCollider(collider); }
void PhysicsWorld::Refresh(Collider& collider) {
  // A collider has no proxy if its shape could not be built when it was registered, so a refresh
  // also gives it another try.
  if (ColliderProxy* proxy = impl_->ProxyFor(collider)) {
    impl_->PlaceProxy(*proxy);
  } else {
    impl_->AddCollider(collider);
  }
}
void PhysicsWorld::Register(Rigidbody& body) { impl_->AddBody(body); }
void PhysicsWorld::Unregister(Rigidbody& body) { impl_->RemoveBody(body); }

namespace physics_detail {

// ---------------------------------------------------------------------------------------
// Filters

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  // Each side must accept the other's group. Solid proxies do not accept solids, and triggers and
  // bodies do not accept each other: a trigger meets a body through the proxies of that body's
  // colliders.
  if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
      (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
    return false;
  }
  auto* objectA = static_cast<btCollisionObject*>(a->m_clientObject);
  auto* objectB = static_cast<btCollisionObject*>(b->m_clientObject);
  const ColliderProxy* proxyA = ProxyOf(objectA);
  const ColliderProxy* proxyB = ProxyOf(objectB);
  auto collides = [this](int layerA, int layerB) {
    return ((*layerCollides)[static_cast<size_t>(layerA)] & LayerMask::Layer(layerB).value) != 0;
  };
  if (proxyA && proxyB) {
    // A trigger pair (the groups exclude two solids).
    if (!proxyA->raisesTriggerEvents || !proxyB->raisesTriggerEvents) return false;
    // Colliders on the same object raise no trigger events for each other.
    if (&proxyA->collider->gameObject() == &proxyB->collider->gameObject()) return false;
    return collides(proxyA->layer, proxyB->layer);
  }
  auto* bodyA = proxyA ? nullptr : static_cast<const BodyEntry*>(objectA->getUserPointer());
  auto* bodyB = proxyB ? nullptr : static_cast<const BodyEntry*>(objectB->getUserPointer());
  if (bodyA && bodyB) return collides(bodyA->layer, bodyB->layer);
  // A body and a solid proxy: the proxy stands for an object without a body of its own.
  const BodyEntry* body = bodyA ? bodyA : bodyB;
  const ColliderProxy* proxy = proxyA ? proxyA : proxyB;
  // A proxy with a body is already a child shape of that body's compound. Letting it through would
  // make another body collide with the same shape twice, once as the compound and once as the
  // proxy.
  if (!body || !proxy || proxy->body) return false;
  // A solid collider that cannot join the compound, such as a mesh, must not push the body on its
  // own object.
  if (&proxy->collider->gameObject() == &body->rigidbody->gameObject()) return false;
  return collides(body->layer, proxy->layer);
}

bool ProxyDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  // Bullet skips a pair when both objects are inactive. Proxies are kept asleep for good, so
  // without this two of them would never reach the narrow phase and their trigger overlap would go
  // unseen.
  if (a->getUserIndex() == kProxyObject || b->getUserIndex() == kProxyObject) return true;
  return btCollisionDispatcher::needsCollision(a, b);
}

// ---------------------------------------------------------------------------------------
// WorldImpl: set-up and registration

namespace {

// The layer becomes a row index into layerCollides, so it has to be in range: 40 becomes 31 and -1
// becomes 0.
int ClampLayer(int layer) { return std::clamp(layer, 0, LayerMask::kLayerCount - 1); }

void GroupsOf(const ColliderProxy& proxy, int& group, int& mask) {
  if (proxy.isTrigger) {
    group = kTriggerGroup;
    mask = kSolidGroup | kTriggerGroup;
  } else {
    group = kSolidGroup;
    mask = kTriggerGroup | kBodyGroup;
  }
}

// Whether a proxy's shape can be part of a rigid body's compound.
bool CanJoinBody(const ColliderProxy& proxy) {
  // An upright shape keeps an identity rotation, whereas a child of the compound turns with the
  // body. PlaceProxy and AddBody spell out the same test, so a change here has to be made there
  // too.
  return !proxy.isTrigger && !proxy.built.upright && proxy.built.kind != ColliderShapeKind::Mesh;
}

}  // namespace

WorldImpl::WorldImpl(Engine& e) : engine(e) {
  // CameraOnly collides with nothing: every row loses bit 6 (0xFFFFFFBF) and row 6 is then
  // cleared, which keeps the table symmetric.
  layerCollides.fill(~LayerMask::Layer(LayerMask::kCameraOnlyLayer).value);
  layerCollides[LayerMask::kCameraOnlyLayer] = 0;
  pairFilter.layerCollides = &layerCollides;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  // Only what moved has its bounds refreshed: proxies are refreshed by PlaceProxy.
  world.setForceUpdateAllAabbs(false);
  world.setGravity(btVector3(0, 0, 0));  // each body gets its own (useGravity)
  queryObject.setCollisionShape(&querySphere);
  dispatcher.setNearCallback(&ProxyDispatcher::TriggerNearCallback);
  // The narrow phase adds trigger pairs to nextPairs, which Step clears just before it runs the
  // simulation.
  dispatcher.overlaps = &nextPairs;
}

WorldImpl::~WorldImpl() {
  // Objects are gone before services, so this only unlinks what is left.
  for (auto& entry : bodies) {
    world.removeRigidBody(entry->body.get());
    // The component may outlive the world; a cleared pointer reads as not registered.
    entry->rigidbody->entry_ = nullptr;
  }
  for (auto& proxy : proxies) {
    world.removeCollisionObject(&proxy->object);
    proxy->collider->proxy_ = nullptr;
  }
}

BodyEntry* WorldImpl::BodyOn(const GameObject& go) const {
  for (const auto& entry : bodies) {
    if (&entry->rigidbody->gameObject() == &go) return entry.get();
  }
  return nullptr;
}

// Builds the shape, links the proxy, places it, adds it to Bullet, and only then joins it to a
// body. A second registration of the same collider does nothing.
void WorldImpl::AddCollider(Collider& collider) {
  if (collider.proxy_) return;
  auto owned = std::make_unique<ColliderProxy>();
  ColliderProxy& proxy = *owned;
  proxy.collider = &collider;
  proxy.meshCollider = dynamic_cast<const MeshCollider*>(&collider);
  proxy.isTrigger = collider.ActsAsTrigger();
  proxy.layer = ClampLayer(collider.layer());
  // On failure nothing has been linked yet: the new proxy is freed and the collider stays
  // unregistered.
  if (!BuildShape(proxy, collider.Shape(collider.transform().lossyScale()))) return;
  // Trigger pairs refer to colliders by this number, not by pointer, so RemoveCollider can drop
  // them by serial.
  proxy.serial = nextSerial++;
  // A solid mesh raises no trigger events; PairFilter turns down its pairs with triggers.
  proxy.raisesTriggerEvents = proxy.isTrigger || proxy.built.kind != ColliderShapeKind::Mesh;
  proxy.object.setUserIndex(kProxyObject);
  proxy.object.setUserPointer(&proxy);
  proxy.object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 (proxy.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // Never simulated; the dispatcher ignores the sleep state of proxies.
  proxy.object.forceActivationState(ISLAND_SLEEPING);
  collider.proxy_ = &proxy;
  proxies.push_back(std::move(owned));
  PlaceProxy(proxy);  // sets the pose before Bullet computes the first bounds
  int group = 0, mask = 0;
  GroupsOf(proxy, group, mask);
  world.addCollisionObject(&proxy.object, group, mask);
  // Comes after PlaceProxy because RebuildCompound positions the child from the placed scale, and
  // after the push into `proxies` because it looks there for the body's shapes.
  if (CanJoinBody(proxy)) {
    if (BodyEntry* entry = BodyOn(collider.gameObject())) {
      proxy.body = entry;
      RebuildCompound(*entry);
    }
  }
}

void WorldImpl::RemoveCollider(Collider& collider) {
  ColliderProxy* proxy = collider.proxy_;
  if (!proxy) return;
  collider.proxy_ = nullptr;
  // The pairs are simply erased; no event is raised from here.
  DropTriggerPairs(proxy->serial);
  if (BodyEntry* entry = proxy->body) {
    // Cleared first, since RebuildCompound gathers every proxy that still points at the body. The
    // compound holds a plain pointer to the shape, which must be out before the proxy is freed.
    proxy->body = nullptr;
    RebuildCompound(*entry);  // before the shape goes
  }
  world.removeCollisionObject(&proxy->object);
  // A body resting on it would sleep in the air.
  for (auto& entry : bodies) {
    // Wakes every dynamic body, not just those that touched the collider. Kinematic ones never
    // sleep, as ApplyBodyMode disables their deactivation.
    if (!entry->kinematic) entry->body->activate(true);
  }
  auto it = std::find_if(proxies.begin(), proxies.end(),
                         [proxy](const auto& owned) { return owned.get() == proxy; });
  // Frees the proxy along with its Bullet object and shape, so it has to come after every
  // unlinking step above.
  if (it != proxies.end()) proxies.erase(it);
}

// Removing the object discards its cached broadphase pairs, and adding it back makes Bullet ask
// PairFilter again. Needed whenever the trigger flag, the layer, the owning body or the layer
// table changes, since a cached pair is not filtered a second time.
void WorldImpl::Readd(ColliderProxy& proxy) {
  int group = 0, mask = 0;
  GroupsOf(proxy, group, mask);
  world.removeCollisionObject(&proxy.object);
  world.addCollisionObject(&proxy.object, group, mask);
}

void WorldImpl::Readd(BodyEntry& entry) {
  world.removeRigidBody(entry.body.get());
  // Group and mask must match those in ApplyBodyMode, which also adds bodies to the world.
  world.addRigidBody(entry.body.get(), kBodyGroup, kSolidGroup | kBodyGroup);
}

void WorldImpl::DropTriggerPairs(uint64_t serial) {
  // The collider may be on either side of a pair, so both serials are compared.
  std::erase_if(pairs,
                [serial](const TriggerPair& p) { return p.first == serial || p.second == serial; });
}

}  // namespace physics_detail
}  // namespace dz
