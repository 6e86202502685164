// Inside the physics facility: the Bullet objects behind colliders and bodies. Only the
// physics .cpp files include this header; game code sees colliders, bodies and queries.
//
// One Bullet dynamics world holds three kinds of collision objects, told apart by their
// user index:
//   - a proxy per registered Collider: placed from its object's transform at every sync,
//     never moved by Bullet. Queries, trigger events and the character mover see proxies;
//   - a body per registered Rigidbody: a compound of the solid convex proxies' shapes on
//     its object, simulated by Bullet and written back to the transform after each step.
//     Queries never see bodies (they see the proxies of the same colliders instead);
//   - nothing else: query shapes are tested without being added to the world.
// The broadphase filter keeps only the pairs that matter: proxy-proxy pairs with at least
// one trigger (trigger events), body-body pairs and body-proxy pairs for solid proxies of
// objects without a body (contacts). Solid proxies never pair with each other.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/math.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_queries.h"
#include "platform/core/ref.h"

namespace dz {

class Engine;
class GameObject;
class Rigidbody;

namespace physics_detail {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 ToVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Both libraries use the same quaternion formulas, so components carry over unchanged.
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// The user index of each Bullet collision object says what it stands for.
enum ObjectKind : int { kProxyObject = 1, kBodyObject = 2 };

// Bullet's broadphase filter groups, one bit per kind.
inline constexpr int kSolidGroup = 1 << 0;
inline constexpr int kTriggerGroup = 1 << 1;
inline constexpr int kBodyGroup = 1 << 2;

// Rays and sweeps without an end are cut at this length (metres), well beyond any level;
// much longer ones lose precision in Bullet's single-precision casts.
inline constexpr float kMaxQueryDistance = 10'000.0f;

struct BodyEntry;

struct ColliderProxy {
  Collider* collider = nullptr;  // the owner; the proxy is removed in the owner's OnDisable
  const MeshCollider* meshCollider = nullptr;  // the owner, when it is one (looked up once)
  uint64_t serial = 0;           // registration order, for a stable event order
  btCollisionObject object;
  std::unique_ptr<btCollisionShape> shape;
  // Mesh colliders: the triangle data Bullet reads in place, copied from the collider.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  int meshVersion = -1;

  ColliderShape built;  // what the shape was built from
  bool isTrigger = false;
  int layer = 0;
  bool raisesTriggerEvents = true;  // false for solid level meshes
  BodyEntry* body = nullptr;        // the body that carries this shape, if any

  // The pose last placed, to skip objects that did not move.
  Vec3 placedPosition;
  Quat placedRotation;
  Vec3 placedScale{1, 1, 1};
  uint64_t placedVersion = 0;  // the transform's pose version when last placed
  bool placed = false;
};

struct BodyEntry {
  Rigidbody* rigidbody = nullptr;  // the owner; removed in its OnDisable
  btCompoundShape compound{false, 0};
  btDefaultMotionState motion;
  std::unique_ptr<btRigidBody> body;
  bool shapeDirty = true;
  bool kinematic = false;
  float mass = 1;
  bool freezeRotation = false;
  int layer = 0;
  // The pose last written to the transform: a different pose at the next sync means game
  // code moved the object, and the body follows.
  Vec3 writtenPosition;
  Quat writtenRotation;
};

// Which pairs reach the narrow phase (see the top of this file).
struct PairFilter : btOverlapFilterCallback {
  const std::array<uint32_t, LayerMask::kLayerCount>* layerCollides = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

struct TriggerPair;

// Proxies are never simulated, so Bullet's rule that two resting objects need no contact
// does not apply to them: the broadphase filter has decided already.
class ProxyDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

  // The narrow phase (trigger_overlap.cpp): trigger pairs of convex shapes get an overlap
  // test and land in `overlaps`; every other pair gets Bullet's contacts.
  static void TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info);
  std::vector<TriggerPair>* overlaps = nullptr;
};

inline ColliderProxy* ProxyOf(const btCollisionObject* object) {
  return object->getUserIndex() == kProxyObject
             ? static_cast<ColliderProxy*>(object->getUserPointer())
             : nullptr;
}

// A trigger pair, lower serial first.
struct TriggerPair {
  uint64_t first = 0, second = 0;
  Collider* a = nullptr;
  Collider* b = nullptr;
  bool aIsTrigger = false;
  friend bool operator<(const TriggerPair& x, const TriggerPair& y) {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
  }
  friend bool operator==(const TriggerPair& x, const TriggerPair& y) {
    return x.first == y.first && x.second == y.second;
  }
};

enum class TriggerPhase { Exit, Enter, Stay };

struct TriggerEvent {
  TriggerPhase phase;
  Ref<Collider> a, b;
  uint64_t serialA = 0, serialB = 0;
};

// The closest solid hit of a sweep for the character mover.
struct SweepHit {
  bool hit = false;
  float fraction = 1;  // of the sweep, 0..1
  Vec3 normal;         // toward the swept shape
  Vec3 point;
  Collider* collider = nullptr;
};

struct WorldImpl {
  explicit WorldImpl(Engine& engine);
  ~WorldImpl();

  // Registration (components' OnEnable/OnDisable).
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(Rigidbody& rigidbody);
  void RemoveBody(Rigidbody& rigidbody);

  // The step.
  void Step(float dt);
  void SyncTransforms();
  void PlaceProxy(ColliderProxy& proxy);
  void SyncBodyBeforeStep(BodyEntry& entry, float dt);
  void WriteBackBody(BodyEntry& entry);
  void CollectTriggerPairs();
  void DispatchTriggerEvents();
  void RaiseOn(Collider& receiver, uint64_t receiverSerial, Collider& other, uint64_t otherSerial,
               TriggerPhase phase);
  bool IsLive(const Collider* collider, uint64_t serial) const;

  // Proxies and bodies.
  bool BuildShape(ColliderProxy& proxy, const ColliderShape& shape);
  void Readd(ColliderProxy& proxy);  // to the broadphase, after its group or pairs changed
  void Readd(BodyEntry& entry);
  void RebuildCompound(BodyEntry& entry);
  void ApplyBodyMode(BodyEntry& entry);
  BodyEntry* BodyOn(const GameObject& go) const;
  static ColliderProxy* ProxyFor(const Collider& collider) { return collider.proxy_; }
  void DropTriggerPairs(uint64_t serial);

  // Queries (world_queries.cpp).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  int SphereCast(const Ray& ray, float radius, std::span<RaycastHit> out, float maxDistance,
                 LayerMask mask, QueryTriggerInteraction triggers);
  bool SphereCastNearest(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggerInteraction triggers);
  int OverlapSphere(Vec3 center, float radius, std::span<Collider*> out, LayerMask mask,
                    QueryTriggerInteraction triggers);
  bool HitsTriggers(QueryTriggerInteraction triggers) const;

  // The character mover's primitives (world_queries.cpp). `self` and its children are
  // never hit; nor are triggers.
  SweepHit SweepSolid(const btConvexShape& shape, Vec3 from, Vec3 to, const GameObject& self);
  // Pushes a shape at `position` out of the solid colliders it overlaps; returns the
  // correction (zero when it overlaps nothing).
  Vec3 Depenetrate(const btConvexShape& shape, Vec3 position, const GameObject& self);
  // The surface normal straight below `from` within `length`, if any solid is there.
  std::optional<Vec3> GroundNormalBelow(Vec3 from, float length, const GameObject& self);
  bool LayersCollide(int a, int b) const {
    return (layerCollides[static_cast<size_t>(a)] & LayerMask::Layer(b).value) != 0;
  }

  Engine& engine;
  btDefaultCollisionConfiguration configuration;
  ProxyDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter pairFilter;

  std::vector<std::unique_ptr<ColliderProxy>> proxies;  // registration order
  std::vector<std::unique_ptr<BodyEntry>> bodies;       // registration order
  uint64_t nextSerial = 1;

  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  // Row a has bit b set when layers a and b collide (symmetric).
  std::array<uint32_t, LayerMask::kLayerCount> layerCollides;

  // Trigger pairs of the last step, sorted; and this step's, reused (filled during the
  // step by the dispatcher, then from the contact manifolds).
  std::vector<TriggerPair> pairs, nextPairs;
  std::vector<TriggerEvent> events;
  bool dispatching = false;

  // Scratch for queries, kept so that a query allocates nothing.
  btNodeStack nodeStack;
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
};

}  // namespace physics_detail
}  // namespace dz
