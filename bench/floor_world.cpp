/*
 * Copies a scene's navigation agents and colliders into plain Detour and Bullet objects and
 * replays their movement and trigger overlaps there. Copy builds in dependency order: navigation
 * mesh, query and crowd, then agents, then the colliders that ride on them. StepSecond runs Frame,
 * which advances the crowd and lets PhysicsStep catch up in fixed steps; that moves the carried
 * bodies and gathers overlaps through NearCallback. Bodies name their agent, and overlaps their
 * bodies, by position in a vector, so neither vector may be reordered.
 */
#include "floor_world.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_source.h"
#include "platform/navigation/navigation_internal.h"  // the crowd parameters the game uses
#include "platform/navigation/navigation_service.h"
#include "platform/physics/colliders.h"

namespace dz {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;
constexpr int kSolidGroup = 1 << 0, kTriggerGroup = 1 << 1;
// The avoidance sampling of the game's crowd (levels Low..High).
constexpr unsigned char kAvoidance[][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
constexpr float kArrivedMetres = 2.0f;  // the road's end takes DeduzIzos this near
constexpr float kMinTurnSpeed = 0.1f;   // m/s; slower agents keep their facing

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }

// Sizes are raised to kMinSize so that a flat or zero-sized collider still gives a valid convex
// shape. A mesh gives null, which AddCollider takes as nothing to add.
std::unique_ptr<btConvexShape> ShapeOf(const ColliderShape& s) {
  constexpr float kMinSize = 1e-4f;
  switch (s.kind) {
    case ColliderShapeKind::Box: {
      const btVector3 half(std::max(s.halfExtents.x, kMinSize), std::max(s.halfExtents.y, kMinSize),
                           std::max(s.halfExtents.z, kMinSize));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin shrinks with the thinnest side: a half extent of 0.05 gives 0.005, while 0.5
      // would give 0.05 and is capped at 0.04. Bullet keeps the box's outer size when the margin
      // changes.
      box->setMargin(std::min(0.04f, 0.1f * half[half.minAxis()]));
      return box;
    }
    case ColliderShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, kMinSize));
    case ColliderShapeKind::Capsule: {
      const float r = std::max(s.radius, kMinSize);
      // Bullet's capsule height is only the cylinder between the two caps: height 2 with radius
      // 0.5 gives 1. A capsule shorter than its two caps becomes a sphere.
      const float cylinder = std::max(s.height - 2 * r, 0.0f);
      if (s.axis == Axis::X) return std::make_unique<btCapsuleShapeX>(r, cylinder);
      if (s.axis == Axis::Z) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
      return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    case ColliderShapeKind::Mesh:
      break;
  }
  return nullptr;
}

}  // namespace

struct FloorWorld::Impl {
  struct Body {
    btCollisionObject object;
    std::unique_ptr<btConvexShape> shape;
    int agent = -1;      // the crowd agent it rides on, or -1
    btTransform offset;  // its pose in the agent's frame
    bool upright = false;
  };
  struct Agent {
    int index = -1;
    float baseOffset = 0;
    float yaw = 0;  // radians about +y
    float from[3], to[3];
    // Kept so that Frame can add the agent again with the same settings after it arrives.
    dtCrowdAgentParams params{};
    bool walks = false;  // it has somewhere to go
  };

  // Order matters in these four: each is built from those above it, and the world must be
  // destroyed first.
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &configuration};
  std::vector<std::unique_ptr<Body>> bodies;
  // Pairs of indices into bodies, smaller first. Between steps lastOverlaps holds the newest
  // result.
  std::vector<std::pair<int, int>> overlaps, lastOverlaps, changes;

  DetourPtr<dtNavMesh> mesh;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  std::vector<Agent> agents;
  float fixedStep = 0.02f;
  float fixedAccumulator = 0;

  ~Impl() {
    // The bodies vector is destroyed before the world, so the world has to let go of its objects
    // here. Crowd and query go before the mesh they point into; both may still be null when Copy
    // gave up early.
    for (auto& body : bodies) world.removeCollisionObject(&body->object);
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }

  // PhysicsStep sets it just before detection, so several worlds can be stepped in turn but not on
  // two threads at once.
  static inline Impl* owner = nullptr;  // of the running step: the callback has no user pointer

  // Pairs with a trigger (the groups keep out the rest): overlapping or not.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher&,
                           const btDispatcherInfo&) {
    Impl& self = *owner;
    const auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const auto* sa = static_cast<const btConvexShape*>(a->getCollisionShape());
    const auto* sb = static_cast<const btConvexShape*>(b->getCollisionShape());
    btGjkEpaSolver2::sResults result;
    // Distance measures between the shapes' cores, without margins, so the margins are added back
    // for the comparison. Two spheres of radius 0.5 have points as cores: centres 1.2 apart are
    // separated (1.2 > 1.0), centres 0.9 apart overlap.
    const bool separated =
        btGjkEpaSolver2::Distance(
            sa, a->getWorldTransform(), sb, b->getWorldTransform(),
            b->getWorldTransform().getOrigin() - a->getWorldTransform().getOrigin(), result) &&
        result.distance > sa->getMargin() + sb->getMargin();
    if (separated) return;
    const int ia = a->getUserIndex(), ib = b->getUserIndex();
    // One fixed order per pair, so that the same two bodies compare equal from step to step
    // whichever proxy came first.
    self.overlaps.emplace_back(std::min(ia, ib), std::max(ia, ib));
  }

  void AddAgent(const NavMeshAgent& agent) {
    const dtQueryFilter* filter = crowd->getFilter(0);
    const float extents[3] = {1, 2, 1};
    // The crowd works at ground level, so the base offset is taken off here and put back by
    // AgentPose. Without a path the target is the agent's own spot, which leaves walks false.
    const Vec3 at = agent.transform().position() - Vec3::up() * agent.baseOffset;
    const Vec3 target = agent.hasPath() ? agent.destination() : at;
    Agent a;
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&at.x, extents, filter, &ref, a.from)) || !ref)
      return;
    dtPolyRef targetRef = 0;
    if (dtStatusFailed(query->findNearestPoly(&target.x, extents, filter, &targetRef, a.to)) ||
        !targetRef) {
      return;
    }
    const dtCrowdAgentParams params = navigation_internal::CrowdParams(agent, 0, agent.speed);
    a.index = crowd->addAgent(a.from, &params);
    if (a.index < 0) return;
    a.params = params;
    // An agent that starts within the arrival distance must not count as walking, or Frame would
    // send it back to its start every frame.
    a.walks = dtVdist2D(a.from, a.to) > kArrivedMetres;
    a.baseOffset = agent.baseOffset;
    a.yaw = agent.transform().eulerAngles().y * Mathf::kDeg2Rad;
    crowd->requestMoveTarget(a.index, targetRef, a.to);
    agents.push_back(a);
  }

  btTransform AgentPose(const Agent& a) const {
    const dtCrowdAgent* c = crowd->getAgent(a.index);
    btTransform pose;
    pose.setOrigin(btVector3(c->npos[0], c->npos[1] + a.baseOffset, c->npos[2]));
    pose.setRotation(btQuaternion(btVector3(0, 1, 0), a.yaw));
    return pose;
  }

  void AddCollider(const Collider& collider, const std::vector<const NavMeshAgent*>& carriers) {
    const Transform& t = collider.transform();
    const ColliderShape s = collider.Shape(t.lossyScale());
    auto body = std::make_unique<Body>();
    body->shape = ShapeOf(s);
    if (!body->shape) return;  // level meshes pair with nothing: only queries see them
    const Vec3 origin = t.position() + t.rotation() * Scale(s.center, t.lossyScale());
    const Quat r = s.upright ? Quat::identity() : t.rotation();
    const btTransform pose(btQuaternion(r.x, r.y, r.z, r.w), ToBt(origin));
    body->upright = s.upright;
    // carriers[i] is the game's agent behind agents[i].
    const NavMeshAgent* carrier = collider.gameObject().GetComponentInParent<NavMeshAgent>();
    const auto found = std::find(carriers.begin(), carriers.end(), carrier);
    if (carrier && found != carriers.end()) {
      body->agent = static_cast<int>(found - carriers.begin());
      // Taken relative to the pose on the navigation mesh, so agent pose times offset first gives
      // exactly the copied pose. A collider 1 m above its agent stays 1 m above it wherever the
      // agent walks.
      body->offset = AgentPose(agents[static_cast<size_t>(body->agent)]).inverse() * pose;
    }
    body->object.setCollisionShape(body->shape.get());
    body->object.setWorldTransform(pose);
    body->object.setCollisionFlags(
        btCollisionObject::CF_KINEMATIC_OBJECT |
        (collider.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // The index the body is about to get in bodies, as it is pushed last.
    body->object.setUserIndex(static_cast<int>(bodies.size()));
    if (collider.isTrigger) {
      // Bullet pairs two objects only if each one's mask accepts the other's group. Trigger with
      // trigger and trigger with solid pass; solid with solid does not and never reaches
      // NearCallback.
      world.addCollisionObject(&body->object, kTriggerGroup, kSolidGroup | kTriggerGroup);
    } else {
      world.addCollisionObject(&body->object, kSolidGroup, kTriggerGroup);
    }
    bodies.push_back(std::move(body));
  }

  void Frame() {
    crowd->update(kFrame, nullptr);
    for (Agent& a : agents) {
      const dtCrowdAgent* c = crowd->getAgent(a.index);
      // Yaw 0 faces +z, hence x before z: a velocity along +x gives a quarter turn.
      if (std::hypot(c->vel[0], c->vel[2]) > kMinTurnSpeed)
        a.yaw = std::atan2(c->vel[0], c->vel[2]);
      if (a.walks && dtVdist2D(c->npos, a.to) < kArrivedMetres) {
        // As the road's end sends a DeduzIzo back to the pool and the spawner sends it out
        // again: back to the start, walking the same way.
        crowd->removeAgent(a.index);
        // The index is stored anew because the crowd hands out a free slot, which need not be the
        // old one.
        a.index = crowd->addAgent(a.from, &a.params);
        dtPolyRef ref = 0;
        float nearest[3];
        const float extents[3] = {1, 2, 1};
        // The new agent has no target yet, and a move request needs a polygon reference, which
        // Agent does not keep; it is looked up again from the stored point.
        query->findNearestPoly(a.to, extents, crowd->getFilter(0), &ref, nearest);
        if (ref && a.index >= 0) crowd->requestMoveTarget(a.index, ref, nearest);
      }
    }
    fixedAccumulator += kFrame;
    // With a fixed step of 0.02, six frames of 1/60 make five steps: none in the first frame, then
    // one in each. The small tolerance keeps rounding from delaying a step that is due exactly.
    while (fixedAccumulator + 1e-7f >= fixedStep) {
      fixedAccumulator -= fixedStep;
      PhysicsStep();
    }
  }

  void PhysicsStep() {
    for (auto& body : bodies) {
      if (body->agent < 0) continue;
      btTransform pose = AgentPose(agents[static_cast<size_t>(body->agent)]) * body->offset;
      // Only the rotation is dropped; the position has already turned with the agent's yaw.
      if (body->upright) pose.setRotation(btQuaternion::getIdentity());
      body->object.setWorldTransform(pose);
      world.updateSingleAabb(&body->object);
    }
    overlaps.clear();
    owner = this;
    world.performDiscreteCollisionDetection();
    // Broadphase order is arbitrary, while the set difference needs both lists sorted. If the last
    // step had (1,4) and (2,5) and this one has (2,5) and (3,6), changes becomes (1,4) and (3,6):
    // one ended, one began.
    std::sort(overlaps.begin(), overlaps.end());
    changes.clear();
    std::set_symmetric_difference(overlaps.begin(), overlaps.end(), lastOverlaps.begin(),
                                  lastOverlaps.end(), std::back_inserter(changes));
    // Swapping keeps this step's pairs for the next comparison and reuses the older buffer, which
    // is cleared before it is filled.
    std::swap(overlaps, lastOverlaps);
  }
};

FloorWorld::FloorWorld() : impl_(std::make_unique<Impl>()) {}
FloorWorld::~FloorWorld() = default;

// Returns null when the navigation mesh cannot be built or the query or crowd fails to initialise.
// The engine's objects are only read here; no pointer to them is kept in the result.
std::unique_ptr<FloorWorld> FloorWorld::Copy(Engine& engine) {
  std::unique_ptr<FloorWorld> floor(new FloorWorld());
  Impl& w = *floor->impl_;
  w.world.setForceUpdateAllAabbs(false);
  w.dispatcher.setNearCallback(&Impl::NearCallback);
  w.fixedStep = engine.time().fixedDeltaTime;

  NavMeshGeometry geometry;
  for (const NavMeshSource* source : engine.FindObjectsOfType<NavMeshSource>()) {
    if (source->enabled()) source->AppendTo(geometry);
  }
  NavMeshBuildReport report;
  std::string error;
  w.mesh = BuildDetourNavMesh(geometry, engine.Service<NavigationService>().buildSettings(), report,
                              error);
  if (!w.mesh) return nullptr;
  w.query = dtAllocNavMeshQuery();
  w.crowd = dtAllocCrowd();
  if (dtStatusFailed(w.query->init(w.mesh.get(), NavigationService::kQueryNodes)) ||
      !w.crowd->init(NavigationService::kMaxAgents, NavigationService::kCrowdMaxAgentRadius,
                     w.mesh.get())) {
    return nullptr;
  }
  // Starts from the crowd's present values, so fields not set here keep them. This must follow
  // init, which fills in the defaults.
  for (int level = 0; level < 4; ++level) {
    dtObstacleAvoidanceParams params = *w.crowd->getObstacleAvoidanceParams(level);
    params.velBias = 0.5f;
    params.adaptiveDivs = kAvoidance[level][0];
    params.adaptiveRings = kAvoidance[level][1];
    params.adaptiveDepth = kAvoidance[level][2];
    w.crowd->setObstacleAvoidanceParams(level, &params);
  }
  w.crowd->getEditableFilter(0)->setIncludeFlags(0xffff);

  std::vector<const NavMeshAgent*> carriers;
  for (const NavMeshAgent* agent : engine.FindObjectsOfType<NavMeshAgent>()) {
    if (!agent->enabled() || !agent->isOnNavMesh()) continue;
    const size_t before = w.agents.size();
    w.AddAgent(*agent);
    // AddAgent adds nothing when no polygon is near or the crowd is full. Recording only real
    // additions keeps carriers in step with agents; a collider of a skipped agent then stays where
    // it was copied.
    if (w.agents.size() > before) carriers.push_back(agent);
  }
  for (const Collider* collider : engine.FindObjectsOfType<Collider>()) {
    if (collider->enabled()) w.AddCollider(*collider, carriers);
  }
  return floor;
}

void FloorWorld::StepSecond() {
  // Time left over in the accumulator carries into the next call.
  for (int i = 0; i < kFramesPerSecond; ++i) impl_->Frame();
}

int FloorWorld::AgentCount() const { return static_cast<int>(impl_->agents.size()); }
// Mesh colliders are not included, since AddCollider drops them.
int FloorWorld::ColliderCount() const { return static_cast<int>(impl_->bodies.size()); }
// Zero until the first physics step has run.
int FloorWorld::TriggerPairCount() const { return static_cast<int>(impl_->lastOverlaps.size()); }

}  // namespace dz
