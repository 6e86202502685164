// The cost of the physics facility against Bullet doing the same work on its own, so the
// facility's overhead reads as a ratio:
//   - one physics step with 500 moving trigger volumes and a few solids: ours moves the
//     objects' transforms and runs PhysicsWorld::FixedStep (placement, Bullet's step, pair
//     diff, hooks); the raw one sets the same poses on Bullet objects, runs Bullet's
//     collision detection and counts the touching trigger pairs from the manifolds;
//   - 10,000 ray casts against a small level: Physics::Raycast against btCollisionWorld::
//     rayTest with Bullet's closest-hit callback over the same shapes.
#include <benchmark/benchmark.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"
#include "platform/physics/physics_world.h"
#include "platform/foundation/random.h"
#include "platform/core/transform.h"

namespace dz {
namespace {

constexpr int kTriggers = 500;
constexpr int kSolids = 12;
constexpr int kRays = 10'000;
constexpr float kStep = 0.02f;

// Trigger i sways along x around its grid cell; neighbours overlap part of the time.
Vec3 TriggerPosition(int i, int frame) {
  const float phase = 0.37f * static_cast<float>(i) + kStep * static_cast<float>(frame) * 3;
  return {2.0f * static_cast<float>(i % 25) + std::sin(phase), 0,
          2.0f * static_cast<float>(i / 25)};
}
Vec3 SolidPosition(int i) { return {4.0f * static_cast<float>(i) + 1, 0, 20}; }
constexpr float kTriggerRadius = 0.6f;

void BM_StepWith500MovingTriggers(benchmark::State& state) {
  Engine engine;
  std::vector<Transform*> movers;
  for (int i = 0; i < kTriggers; ++i) {
    GameObject& go = engine.CreateObject("t");
    go.SetActive(false);  // registers with its fields in place, as from a scene file
    go.transform().set_position(TriggerPosition(i, 0));
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.radius = kTriggerRadius;
    sphere.isTrigger = true;
    go.SetActive(true);
    movers.push_back(&go.transform());
  }
  for (int i = 0; i < kSolids; ++i) {
    GameObject& go = engine.CreateObject("s");
    go.SetActive(false);
    go.transform().set_position(SolidPosition(i));
    go.AddComponent<BoxCollider>().size = {2, 2, 2};
    go.SetActive(true);
  }
  PhysicsWorld& world = engine.Service<PhysicsWorld>();
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kTriggers; ++i)
      movers[static_cast<size_t>(i)]->set_position(TriggerPosition(i, frame));
    world.FixedStep(kStep);
  }
  state.counters["pairs"] = world.TriggerPairCount();
}
BENCHMARK(BM_StepWith500MovingTriggers)->Unit(benchmark::kMicrosecond);

void BM_RawBulletStepWith500MovingTriggers(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  world.setForceUpdateAllAabbs(false);  // the active objects' bounds are refreshed by the step
  constexpr int kTriggerGroup = 1, kSolidGroup = 2;
  btSphereShape triggerShape(kTriggerRadius);
  btBoxShape solidShape(btVector3(1, 1, 1));
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (int i = 0; i < kTriggers + kSolids; ++i) {
    auto object = std::make_unique<btCollisionObject>();
    const bool trigger = i < kTriggers;
    const Vec3 p = trigger ? TriggerPosition(i, 0) : SolidPosition(i - kTriggers);
    object->setCollisionShape(trigger ? static_cast<btCollisionShape*>(&triggerShape)
                                      : &solidShape);
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                              (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object->setActivationState(DISABLE_DEACTIVATION);
    // Triggers meet triggers and solids; solids never meet each other.
    world.addCollisionObject(object.get(), trigger ? kTriggerGroup : kSolidGroup,
                             trigger ? (kTriggerGroup | kSolidGroup) : kTriggerGroup);
    objects.push_back(std::move(object));
  }
  int frame = 0;
  int touching = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kTriggers; ++i) {
      const Vec3 p = TriggerPosition(i, frame);
      objects[static_cast<size_t>(i)]->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    }
    world.performDiscreteCollisionDetection();
    touching = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
      const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
      for (int c = 0; c < manifold.getNumContacts(); ++c) {
        if (manifold.getContactPoint(c).getDistance() <= 0) {
          ++touching;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(touching);
  }
  state.counters["pairs"] = touching;
  for (auto& object : objects) world.removeCollisionObject(object.get());
}
BENCHMARK(BM_RawBulletStepWith500MovingTriggers)->Unit(benchmark::kMicrosecond);

// The small level: a 60 m floor, a ring of walls, and boxes scattered on the floor.
struct LevelBox {
  Vec3 center, size;
};
std::vector<LevelBox> LevelBoxes() {
  std::vector<LevelBox> boxes;
  Random::InitState(7);
  for (int i = 0; i < 40; ++i) {
    boxes.push_back({{Random::Range(-25.0f, 25.0f), 1, Random::Range(-25.0f, 25.0f)}, {2, 2, 2}});
  }
  boxes.push_back({{0, 2, 30}, {60, 4, 1}});
  boxes.push_back({{0, 2, -30}, {60, 4, 1}});
  boxes.push_back({{30, 2, 0}, {1, 4, 60}});
  boxes.push_back({{-30, 2, 0}, {1, 4, 60}});
  return boxes;
}
std::vector<Ray> LevelRays() {
  std::vector<Ray> rays;
  Random::InitState(11);
  for (int i = 0; i < kRays; ++i) {
    const Vec3 origin{Random::Range(-28.0f, 28.0f), Random::Range(0.5f, 6.0f),
                      Random::Range(-28.0f, 28.0f)};
    const Vec3 direction = Normalized(
        Vec3{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 0.2f), Random::Range(-1.0f, 1.0f)});
    rays.push_back({origin, direction});
  }
  return rays;
}
constexpr float kRayLength = 50;

void BM_10kRaycastsOnASmallLevel(benchmark::State& state) {
  Engine engine;
  auto& floor = engine.CreateObject("Floor").AddComponent<MeshCollider>();
  floor.SetFlatGround(60);
  for (const LevelBox& box : LevelBoxes()) {
    // As a scene file builds it: the fields are in place before the collider registers.
    GameObject& go = engine.CreateObject("b");
    go.SetActive(false);
    go.transform().set_position(box.center);
    go.AddComponent<BoxCollider>().size = box.size;
    go.SetActive(true);
  }
  const std::vector<Ray> rays = LevelRays();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    RaycastHit hit;
    for (const Ray& ray : rays) hits += Physics::Raycast(ray, hit, kRayLength) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * kRays);
}
BENCHMARK(BM_10kRaycastsOnASmallLevel)->Unit(benchmark::kMillisecond);

void BM_RawBullet10kRaycastsOnASmallLevel(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &configuration);
  btTriangleMesh floorMesh;
  floorMesh.addTriangle({-30, 0, -30}, {30, 0, 30}, {30, 0, -30});
  floorMesh.addTriangle({-30, 0, -30}, {-30, 0, 30}, {30, 0, 30});
  btBvhTriangleMeshShape floorShape(&floorMesh, true);
  btCollisionObject floorObject;
  floorObject.setCollisionShape(&floorShape);
  world.addCollisionObject(&floorObject);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const LevelBox& box : LevelBoxes()) {
    shapes.push_back(
        std::make_unique<btBoxShape>(btVector3(box.size.x, box.size.y, box.size.z) * 0.5f));
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(shapes.back().get());
    object->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                          btVector3(box.center.x, box.center.y, box.center.z)));
    world.addCollisionObject(object.get());
    objects.push_back(std::move(object));
  }
  const std::vector<Ray> rays = LevelRays();
  int hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const Ray& ray : rays) {
      const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
      const Vec3 end = ray.GetPoint(kRayLength);
      const btVector3 to(end.x, end.y, end.z);
      btCollisionWorld::ClosestRayResultCallback callback(from, to);
      callback.m_flags =
          btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as Physics::Raycast
      world.rayTest(from, to, callback);
      hits += callback.hasHit() ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = hits;
  state.SetItemsProcessed(state.iterations() * kRays);
  for (auto& object : objects) world.removeCollisionObject(object.get());
  world.removeCollisionObject(&floorObject);
}
BENCHMARK(BM_RawBullet10kRaycastsOnASmallLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
