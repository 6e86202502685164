// Queries on the Bullet world: rays, sphere sweeps, sphere overlaps, and the character
// mover's sweeps. Every result callback lives on the stack and writes into fixed storage,
// and the broadphase walks reuse the world's node stack, so no query allocates.
#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_world.h"
#include "platform/core/transform.h"

namespace dz::physics_detail {

namespace {

// A proxy a query on `mask` may report. The layer is the one read at the last placement,
// like the pose.
bool Accepts(const ColliderProxy* proxy, LayerMask mask, bool hitTriggers) {
  // Turning away objects without a proxy here is what lets the hit code below use
  // ProxyOf(...)->collider without a null check.
  return proxy && (hitTriggers || !proxy->isTrigger) && mask.Contains(proxy->layer);
}

Vec3 WorldNormal(const btVector3& normal, bool inWorldSpace, const btCollisionObject* object) {
  // Only the rotation is applied, since a normal is a direction and the object's position must not
  // shift it.
  const btVector3 n = inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
  return Normalized(ToVec3(n));
}

// The ray's length, or nothing when the query cannot hit anything.
std::optional<float> QueryLength(const Ray& ray, float maxDistance) {
  // Written as !(x > 0) so that NaN is refused along with zero and negative distances. The
  // direction test works on the squared length, so anything shorter than 1e-6 counts as no
  // direction and is never normalized. Longer distances, infinity included, are cut to
  // kMaxQueryDistance.
  if (!(maxDistance > 0) || SqrMagnitude(ray.direction) < 1e-12f) return std::nullopt;
  return std::min(maxDistance, kMaxQueryDistance);
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
  LayerMask mask;
  bool hitTriggers = true;
  Vec3 normal;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                   hitTriggers);
  }
  // Overwrites the previous hit without comparing: Bullet reports only hits nearer than
  // m_closestHitFraction, and each call lowers that bound, so the last one reported is the
  // nearest.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = WorldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_collisionObject);
    return r.m_hitFraction;
  }
};

// A sphere sweep's filter and the hit it reports for one contact.
struct SphereSweep : btCollisionWorld::ConvexResultCallback {
  LayerMask mask;
  bool hitTriggers = true;
  // Sweep must fill length, origin and direction before the test runs, because HitOf turns
  // Bullet's fraction into metres with them: fraction 0.25 of a 20 m sweep is a distance of 5.
  float length = 0;
  Vec3 origin, direction;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return Accepts(ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                   hitTriggers);
  }
  RaycastHit HitOf(const btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) const {
    RaycastHit hit;
    hit.collider = ProxyOf(r.m_hitCollisionObject)->collider;
    hit.distance = r.m_hitFraction * length;
    // The sphere already touches the collider where the sweep starts, so the distance is 0. The
    // hit then gets the start centre as its point and the reversed direction as its normal,
    // instead of a contact found along the way.
    if (r.m_hitFraction <= 0) {
      hit.point = origin;
      hit.normal = -direction;
    } else {
      // The point is already in world space despite the field's name, so unlike the normal it
      // needs no transform.
      hit.point = ToVec3(r.m_hitPointLocal);
      hit.normal = WorldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_hitCollisionObject);
    }
    return hit;
  }
};

// The nearest contact only: Bullet skips what lies beyond the nearest found so far.
struct NearestSweepHit : SphereSweep {
  RaycastHit nearest;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    nearest = HitOf(r, normalInWorldSpace);
    // Besides narrowing the search, this is what makes hasHit() true, which SphereCastNearest
    // relies on.
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

// Every collider the sweep touches, one hit per collider, the nearest out.size() kept.
struct AllSweepHits : SphereSweep {
  std::span<RaycastHit> out;
  int count = 0;

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    const RaycastHit hit = HitOf(r, normalInWorldSpace);
    Collider* collider = hit.collider;
    // A mesh reports each triangle: keep the collider's nearest.
    for (int i = 0; i < count; ++i) {
      // One slot per collider: triangles reported at 4, 2 and 3 m leave a single hit at 2 m.
      // Without this search a large mesh could fill the whole span by itself.
      if (out[static_cast<size_t>(i)].collider == collider) {
        if (hit.distance < out[static_cast<size_t>(i)].distance) out[static_cast<size_t>(i)] = hit;
        return m_closestHitFraction;
      }
    }
    if (count < static_cast<int>(out.size())) {
      out[static_cast<size_t>(count++)] = hit;
    } else {
      // The span is full here, so all of it holds valid hits. With hits at 3 and 7 m in two slots,
      // a new one at 5 m replaces the 7 and one at 9 m is dropped. SphereCast turns away an empty
      // span beforehand, as there would be no farthest element to dereference.
      auto farthest = std::max_element(
          out.begin(), out.end(),
          [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
      if (hit.distance < farthest->distance) *farthest = hit;
    }
    return m_closestHitFraction;  // kept at 1: every object is reported
  }
};

// Whether the query object touches one collider, through Bullet's pair test.
struct TouchTest : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can also report points where the surfaces are still slightly apart; those have a
    // positive distance and do not count as touching.
    if (cp.getDistance() <= 0) touching = true;
    return 0;
  }
};

// The deepest penetration of the mover's shape into one collider.
struct DeepestContact : btCollisionWorld::ContactResultCallback {
  // Set by the caller to the mover's object. Bullet may present the mover as either side of the
  // pair, and with the wrong sign push would drive it deeper instead of freeing it.
  const btCollisionObject* self = nullptr;
  float depth = 0;  // metres, > 0 when penetrating
  Vec3 push;        // unit direction that frees the mover
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet's distance is negative inside: -0.03 becomes a depth of 0.03. As depth starts at 0,
    // points that are merely near never set a push.
    const float d = -cp.getDistance();
    if (d > depth) {
      depth = d;
      // The normal on B points from B toward A.
      const btVector3 n =
          a->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      push = ToVec3(n);
    }
    return 0;
  }
};

// Calls `visit(object)` for every collision object whose bounds meet `volume`.
template <class Visit>
void ForEachInBounds(btDbvtBroadphase& broadphase, btNodeStack& stack, const btDbvtVolume& volume,
                     Visit visit) {
  struct Collector : btDbvt::ICollide {
    Visit* visit;
    void Process(const btDbvtNode* leaf) override {
      auto* proxy = static_cast<btDbvtProxy*>(leaf->data);
      (*visit)(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
  } collector;
  // The visitor must not start another walk on the same stack, which would overwrite the nodes
  // this one has still to visit.
  collector.visit = &visit;
  // The broadphase keeps two trees, one for recently moved objects and one for those that have
  // stayed put; walking just one would miss colliders.
  for (btDbvt& set : broadphase.m_sets)
    set.collideTVNoStackAlloc(set.m_root, volume, stack, collector);
}

bool IsSelfOrChild(const Collider& collider, const GameObject& self) {
  return collider.transform().IsChildOf(self.transform());
}

}  // namespace

bool WorldImpl::HitsTriggers(QueryTriggerInteraction triggers) const {
  // Collide wins over the world's setting, UseGlobal follows it, and what remains gives false.
  return triggers == QueryTriggerInteraction::Collide ||
         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

bool WorldImpl::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
                        QueryTriggerInteraction triggers) {
  // On every path that returns false, hit is left as the caller passed it.
  const std::optional<float> length = QueryLength(ray, maxDistance);
  if (!length) return false;
  const Vec3 direction = Normalized(ray.direction);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * *length);
  ClosestRay callback;
  callback.mask = mask;
  callback.hitTriggers = HitsTriggers(triggers);
  // Box and sphere normals are exact with GJK; the default sub-simplex cast is rougher.
  callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world.rayTest(from, to, callback);
  if (!callback.hasHit()) return false;
  hit.collider = ProxyOf(callback.m_collisionObject)->collider;
  // The fraction runs from 0 at the origin to 1 at the ray's end, so 0.2 on a 50 m ray is 10 m.
  // The point is then rebuilt from that distance, which keeps the two in agreement.
  hit.distance = callback.m_closestHitFraction * *length;
  hit.point = ray.origin + direction * hit.distance;
  hit.normal = callback.normal;
  return true;
}

namespace {

// Runs a sphere sweep into `callback`; false when the query cannot hit anything.
bool Sweep(WorldImpl& w, const Ray& ray, float radius, float maxDistance, LayerMask mask,
           QueryTriggerInteraction triggers, SphereSweep& callback) {
  const std::optional<float> length = QueryLength(ray, maxDistance);
  if (!length || !(radius > 0)) return false;
  const Vec3 direction = Normalized(ray.direction);
  // The world has one query sphere, shared with OverlapSphere, so each query must set the radius
  // before using it.
  w.querySphere.setUnscaledRadius(radius);
  callback.mask = mask;
  callback.hitTriggers = w.HitsTriggers(triggers);
  callback.length = *length;
  callback.origin = ray.origin;
  callback.direction = direction;
  const btTransform from(btQuaternion::getIdentity(), ToBt(ray.origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(ray.origin + direction * *length));
  w.world.convexSweepTest(&w.querySphere, from, to, callback);
  // True means only that the sweep ran; callers still look at hasHit() or their own count to learn
  // whether it met something.
  return true;
}

}  // namespace

bool WorldImpl::SphereCastNearest(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                                  LayerMask mask, QueryTriggerInteraction triggers) {
  NearestSweepHit callback;
  if (!Sweep(*this, ray, radius, maxDistance, mask, triggers, callback) || !callback.hasHit()) {
    return false;
  }
  hit = callback.nearest;
  return true;
}

int WorldImpl::SphereCast(const Ray& ray, float radius, std::span<RaycastHit> out,
                          float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  if (out.empty()) return 0;
  AllSweepHits callback;
  callback.out = out;
  // hasHit() would be no use here: this callback never lowers m_closestHitFraction, so count alone
  // tells the result.
  if (!Sweep(*this, ray, radius, maxDistance, mask, triggers, callback)) return 0;
  // Nearest first; equal distances in registration order.
  std::sort(out.begin(), out.begin() + callback.count,
            [](const RaycastHit& x, const RaycastHit& y) {
              if (x.distance != y.distance) return x.distance < y.distance;
              return x.collider->proxy_->serial < y.collider->proxy_->serial;
            });
  return callback.count;
}

int WorldImpl::OverlapSphere(Vec3 center, float radius, std::span<Collider*> out, LayerMask mask,
                             QueryTriggerInteraction triggers) {
  // A radius of zero is allowed and tests a point, in effect; negative values and NaN find
  // nothing.
  if (out.empty() || !(radius >= 0)) return 0;
  const bool hitTriggers = HitsTriggers(triggers);
  querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
  queryObject.setCollisionShape(&querySphere);
  queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  const btDbvtVolume volume = btDbvtVolume::FromCR(ToBt(center), radius);
  int count = 0;
  ForEachInBounds(broadphase, nodeStack, volume, [&](btCollisionObject* object) {
    const ColliderProxy* proxy = ProxyOf(object);
    if (!Accepts(proxy, mask, hitTriggers)) return;
    // When full, the earliest registered colliders are kept.
    Collider** slot = nullptr;
    if (count < static_cast<int>(out.size())) {
      slot = &out[static_cast<size_t>(count)];
    } else {
      // Comparing serials before the pair test spares the costly test for a collider that could
      // not be kept. With serials 2 and 7 in a full span of two, 9 is skipped at once, while 4
      // takes the place of 7 if it proves to touch.
      auto latest = std::max_element(out.begin(), out.end(), [](Collider* x, Collider* y) {
        return x->proxy_->serial < y->proxy_->serial;
      });
      if ((*latest)->proxy_->serial < proxy->serial) return;
      slot = &*latest;
    }
    TouchTest touch;
    world.contactPairTest(&queryObject, object, touch);
    if (!touch.touching) return;
    // Counted only after the touch test, so a slot picked for a collider whose bounds alone met
    // the sphere is reused by the next one.
    if (count < static_cast<int>(out.size())) ++count;
    *slot = proxy->collider;
  });
  std::sort(out.begin(), out.begin() + count,
            [](Collider* x, Collider* y) { return x->proxy_->serial < y->proxy_->serial; });
  return count;
}

// ---------------------------------------------------------------------------------------
// The character mover's primitives

SweepHit WorldImpl::SweepSolid(const btConvexShape& shape, Vec3 from, Vec3 to,
                               const GameObject& self) {
  struct SolidSweep : btCollisionWorld::ConvexResultCallback {
    const WorldImpl* world = nullptr;
    const GameObject* self = nullptr;
    int selfLayer = 0;
    Vec3 direction;
    SweepHit best;
    bool needsCollision(btBroadphaseProxy* p) const override {
      const ColliderProxy* proxy = ProxyOf(static_cast<btCollisionObject*>(p->m_clientObject));
      return proxy && !proxy->isTrigger && !IsSelfOrChild(*proxy->collider, *self) &&
             world->LayersCollide(selfLayer, proxy->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
      // Moving along (1, 0, 0), a floor normal (0, 1, 0) gives a dot product of 0 and is passed
      // over, while a wall normal (-1, 0, 0) gives -1 and blocks. Passing over returns the bound
      // unchanged, so the sweep still finds obstacles farther on.
      const Vec3 n = WorldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_hitCollisionObject);
      // Surfaces touched at the start, that the move goes along or away from, do not block.
      if (Dot(n, direction) > -1e-4f) return m_closestHitFraction;
      if (r.m_hitFraction < m_closestHitFraction) {
        m_closestHitFraction = r.m_hitFraction;
        best = SweepHit{true, r.m_hitFraction, n, ToVec3(r.m_hitPointLocal),
                        ProxyOf(r.m_hitCollisionObject)->collider};
      }
      return m_closestHitFraction;
    }
  };
  SolidSweep callback;
  callback.world = this;
  callback.self = &self;
  // Brings a layer outside the valid range to its nearest end before LayersCollide sees it: -3
  // becomes 0.
  callback.selfLayer = std::clamp(self.layer(), 0, LayerMask::kLayerCount - 1);
  callback.direction = Normalized(to - from);
  // A move under a micrometre returns the same default result as a sweep that meets nothing.
  if (SqrMagnitude(to - from) < 1e-12f) return {};
  world.convexSweepTest(&shape, btTransform(btQuaternion::getIdentity(), ToBt(from)),
                        btTransform(btQuaternion::getIdentity(), ToBt(to)), callback);
  return callback.best;
}

// Returns the offset that frees the shape and moves nothing itself; the caller adds it to
// position. Each pass measures every overlap at the same trial pose, sums the pushes and tries
// again, since leaving one collider can press the shape into another. After four passes it returns
// what it has, even if some overlap remains.
Vec3 WorldImpl::Depenetrate(const btConvexShape& shape, Vec3 position, const GameObject& self) {
  constexpr int kIterations = 4;
  constexpr float kTolerance = 0.0005f;  // metres of overlap left alone
  const int selfLayer = std::clamp(self.layer(), 0, LayerMask::kLayerCount - 1);
  // Never added to the world, so the broadphase walk cannot find the mover itself.
  btCollisionObject mover;
  mover.setCollisionShape(const_cast<btConvexShape*>(&shape));
  Vec3 total;
  for (int iteration = 0; iteration < kIterations; ++iteration) {
    mover.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position + total)));
    btVector3 min, max;
    shape.getAabb(mover.getWorldTransform(), min, max);
    Vec3 correction;
    ForEachInBounds(broadphase, nodeStack, btDbvtVolume::FromMM(min, max),
                    [&](btCollisionObject* object) {
                      const ColliderProxy* proxy = ProxyOf(object);
                      if (!proxy || proxy->isTrigger || IsSelfOrChild(*proxy->collider, self) ||
                          !LayersCollide(selfLayer, proxy->layer)) {
                        return;
                      }
                      DeepestContact contact;
                      contact.self = &mover;
                      world.contactPairTest(&mover, object, contact);
                      // Stops half a tolerance short of full separation: an overlap of 0.01 m is
                      // pushed by 0.00975, and the 0.00025 left is below the tolerance, so the
                      // next pass ignores it and the loop can settle.
                      if (contact.depth > kTolerance)
                        correction += contact.push * (contact.depth - kTolerance * 0.5f);
                    });
    // Reached when nothing overlaps by more than the tolerance, and also when opposite pushes
    // cancel out, where further passes would change nothing.
    if (SqrMagnitude(correction) < 1e-12f) break;
    total += correction;
  }
  return total;
}

std::optional<Vec3> WorldImpl::GroundNormalBelow(Vec3 from, float length, const GameObject& self) {
  struct SolidRay : btCollisionWorld::RayResultCallback {
    const GameObject* self = nullptr;
    Vec3 normal;
    bool needsCollision(btBroadphaseProxy* p) const override {
      const ColliderProxy* proxy = ProxyOf(static_cast<btCollisionObject*>(p->m_clientObject));
      // Layers are not consulted: any solid collider outside the mover's own hierarchy counts as
      // ground.
      return proxy && !proxy->isTrigger && !IsSelfOrChild(*proxy->collider, *self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      normal = WorldNormal(r.m_hitNormalLocal, normalInWorldSpace, r.m_collisionObject);
      return r.m_hitFraction;
    }
  };
  SolidRay callback;
  callback.self = &self;
  callback.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  world.rayTest(ToBt(from), ToBt(from + Vec3::down() * length), callback);
  // An empty result means no ground within length metres straight below.
  if (!callback.hasHit()) return std::nullopt;
  return callback.normal;
}

}  // namespace dz::physics_detail
