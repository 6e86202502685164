/*
 * Checks the static Physics queries (ray casts, sphere casts and sphere overlaps) against small
 * scenes whose answers can be worked out by hand. Colliders are placed through the fixture's
 * helpers or in an engine local to one case, then queried directly, mostly without running a
 * frame. Edits to a placed collider reach the queries at a sync or a step, so a test must do one
 * of these before it expects the change. The last test counts Bullet's allocations through
 * replaced hooks and then puts the defaults back.
 */
#include "platform/physics/physics_queries.h"

#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>

#include "platform/physics/physics_fixture.h"

namespace dz {
namespace {

using test::PhysicsTest;

constexpr float kTolerance = 2e-3f;  // metres: Bullet's casts stop within a millimetre or so

class PhysicsQueriesTest : public PhysicsTest {
 protected:
  // Unit boxes along +x at x = 2, 4, 6, ...
  std::vector<BoxCollider*> Row(int count, bool trigger = false) {
    std::vector<BoxCollider*> row;
    for (int i = 0; i < count; ++i) {
      // The i-th box has its near face at 2 (i + 1) - 0.5, so a ray from the origin meets them at
      // 1.5, 3.5 and 5.5.
      row.push_back(
          &Box("B" + std::to_string(i), {2.0f * (i + 1), 0, 0}, {1, 1, 1}, trigger, false));
    }
    return row;
  }
  static constexpr Ray kAlongX{{0, 0, 0}, {1, 0, 0}};
};

TEST_F(PhysicsQueriesTest, RaycastReportsTheNearestHitWithPointNormalAndDistance) {
  const auto row = Row(3);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kAlongX, hit));
  EXPECT_EQ(hit.collider, row[0]);
  EXPECT_EQ(hit.gameObject(), &row[0]->gameObject());
  EXPECT_NEAR(hit.distance, 1.5f, kTolerance);
  EXPECT_TRUE(Approximately(hit.point, Vec3{1.5f, 0, 0}, kTolerance));
  EXPECT_TRUE(Approximately(hit.normal, Vec3{-1, 0, 0}, 1e-3f));
}

TEST_F(PhysicsQueriesTest, RaycastHonoursMaskTriggersAndDistance) {
  // Each box meets a different filter: B0 by its layer, B1 by its trigger flag, B2 by neither. The
  // index of the box found therefore tells which filters acted.
  const auto row = Row(3);
  row[0]->gameObject().set_layer(LayerMask::NameToLayer("AI"));
  row[1]->isTrigger = true;
  Physics::SyncTransforms();  // a changed trigger flag or layer applies from the next sync
  struct Case {
    const char* what;
    float maxDistance;
    LayerMask mask;
    QueryTriggerInteraction triggers;
    int expected;  // index in row, -1 for no hit
  };
  const LayerMask notAI = ~LayerMask::GetMask({"AI"});
  // The lengths 1.49 and 1.51 lie either side of B0's face at 1.5, by a margin wider than the cast
  // tolerance.
  const Case cases[] = {
      {"everything", Physics::kInfinity, LayerMask::Everything(),
       QueryTriggerInteraction::UseGlobal, 0},
      {"mask skips the nearest", Physics::kInfinity, notAI, QueryTriggerInteraction::Collide, 1},
      {"triggers ignored", Physics::kInfinity, notAI, QueryTriggerInteraction::Ignore, 2},
      {"just short of the first face", 1.49f, LayerMask::Everything(),
       QueryTriggerInteraction::UseGlobal, -1},
      {"just past the first face", 1.51f, LayerMask::Everything(),
       QueryTriggerInteraction::UseGlobal, 0},
      {"nothing on the mask", Physics::kInfinity, LayerMask::Nothing(),
       QueryTriggerInteraction::Collide, -1},
      {"zero length", 0, LayerMask::Everything(), QueryTriggerInteraction::Collide, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    const bool found = Physics::Raycast(kAlongX, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, c.expected >= 0);
    if (found) {
      EXPECT_EQ(hit.collider, row[static_cast<size_t>(c.expected)]);
    }
  }
  // The global switch decides for UseGlobal.
  Physics::set_queriesHitTriggers(false);
  // With B0 masked out and triggers switched off, only B2 is left. The call omits the trigger
  // argument, so it also checks that the default follows the switch.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kAlongX, hit, Physics::kInfinity, notAI));
  EXPECT_EQ(hit.collider, row[2]);
}

TEST_F(PhysicsQueriesTest, RaycastSeesRotatedScaledBoxesAndLevelMeshes) {
  Floor();
  // A unit box scaled to 4 x 1 x 1 and turned to lie along z, centred at (0, 0.5, 6).
  BoxCollider& wall = Box("Wall", {0, 0.5f, 6}, {1, 1, 1});
  // The scale stretches the box along its own x, and the turn about y lays that length along z,
  // from 4 to 8. If either were lost, the near face would be at 5.5.
  wall.transform().set_localScale({4, 1, 1});
  wall.transform().set_eulerAngles({0, 90, 0});
  Physics::SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{0, 0.5f, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.collider, &wall);
  EXPECT_NEAR(hit.distance, 4.0f, kTolerance);  // the near end of the 4 m length
  ASSERT_TRUE(Physics::Raycast(Ray{{1, 3, 1}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Floor");
  EXPECT_NEAR(hit.distance, 3.0f, kTolerance);
  EXPECT_TRUE(Approximately(hit.normal, Vec3::up(), 1e-3f));
}

TEST_F(PhysicsQueriesTest, ARayStartingInsideABoxDoesNotHitIt) {
  // The ray starts at this box's centre and leaves through its face at x = 0.5, which must not
  // count; the first hit is B0 at 1.5.
  BoxCollider& around = Box("Around", {0, 0, 0}, {1, 1, 1});
  const auto row = Row(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kAlongX, hit));
  EXPECT_EQ(hit.collider, row[0]);
  EXPECT_NE(hit.collider, &around);
}

TEST_F(PhysicsQueriesTest, QueriesSeeMovedObjectsAfterTheNextStepOrASync) {
  BoxCollider& box = Box("Box", {2, 0, 0}, {1, 1, 1});
  box.transform().set_position({0, 0, 5});
  EXPECT_TRUE(Physics::Raycast(kAlongX));  // still at its registered place
  Physics::SyncTransforms();
  EXPECT_FALSE(Physics::Raycast(kAlongX));
  box.transform().set_position({2, 0, 0});
  StepFrames(1);
  EXPECT_TRUE(Physics::Raycast(kAlongX));
}

// Buffer limits: one past, exactly full and more than full, with a guard entry after the
// span that must never be written.
TEST_F(PhysicsQueriesTest, SphereCastFillsTheBufferExactlyAndKeepsTheNearest) {
  constexpr size_t kBuffer = 32;  // the follow camera's obstruction buffer
  for (int colliders : {0, 1, 31, 32, 33, 50}) {
    SCOPED_TRACE(colliders);
    // A new engine per case keeps the counts from adding up. The expected numbers hold only if the
    // static queries reach this engine and not the fixture's, which stays empty.
    Engine local;
    for (int i = 0; i < colliders; ++i) {
      GameObject& go = local.CreateObject("B" + std::to_string(i));
      go.transform().set_position({2.0f * (i + 1), 0, 0});
      go.AddComponent<BoxCollider>();
    }
    std::array<RaycastHit, kBuffer + 1> storage{};
    // Only compared, never dereferenced: the address of storage cannot be that of a collider, so a
    // hit written past the span would show.
    Collider* guard = reinterpret_cast<Collider*>(&storage);  // any marker value
    storage[kBuffer].collider = guard;
    const int count =
        Physics::SphereCastNonAlloc(kAlongX, 0.25f, std::span(storage.data(), kBuffer));
    EXPECT_EQ(count, std::min(colliders, static_cast<int>(kBuffer)));
    EXPECT_EQ(storage[kBuffer].collider, guard);
    for (int i = 0; i < count; ++i) {
      // Nearest first: the i-th box's near face is at 2 (i + 1) - 0.5, less the radius.
      EXPECT_EQ(storage[static_cast<size_t>(i)].gameObject()->name(), "B" + std::to_string(i));
      EXPECT_NEAR(storage[static_cast<size_t>(i)].distance, 2.0f * (i + 1) - 0.75f, kTolerance);
    }
  }
}

TEST_F(PhysicsQueriesTest, SphereCastReportsStartingOverlapsAtDistanceZero) {
  BoxCollider& around = Box("Around", {0, 0, 0}, {1, 1, 1});
  Row(1);
  std::array<RaycastHit, 4> hits{};
  // Unlike a ray, the swept sphere reports the box it starts in: Around comes first, at distance 0
  // and with a normal opposite to the cast. B0 follows at 1.5 - 0.25 = 1.25.
  ASSERT_EQ(Physics::SphereCastNonAlloc(kAlongX, 0.25f, hits), 2);
  EXPECT_EQ(hits[0].collider, &around);
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_TRUE(Approximately(hits[0].normal, Vec3{-1, 0, 0}));
  EXPECT_GT(hits[1].distance, 0);
}

TEST_F(PhysicsQueriesTest, SphereCastFiltersTriggersAndLayersAndReportsSurfaceNormals) {
  const auto row = Row(3);
  row[0]->isTrigger = true;
  row[1]->gameObject().set_layer(4);
  Physics::SyncTransforms();
  std::array<RaycastHit, 8> hits{};
  const int count = Physics::SphereCastNonAlloc(kAlongX, 0.25f, hits, 100, ~LayerMask::Layer(4),
                                                QueryTriggerInteraction::Ignore);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(hits[0].collider, row[2]);
  EXPECT_TRUE(Approximately(hits[0].normal, Vec3{-1, 0, 0}, 1e-3f));
  // The point lies on B2's face at 6 - 0.5 = 5.5, while the sphere's centre stops a radius
  // earlier, at 5.25.
  EXPECT_NEAR(hits[0].point.x, 5.5f, kTolerance);
  RaycastHit nearest;
  ASSERT_TRUE(Physics::SphereCast(kAlongX, 0.25f, nearest));
  EXPECT_EQ(nearest.collider, row[0]);
}

TEST_F(PhysicsQueriesTest, OverlapSphereFillsTheBufferExactlyWithTheEarliestRegistered) {
  constexpr size_t kBuffer = 24;  // the rivals' scan buffer
  for (int colliders : {0, 23, 24, 25, 60}) {
    SCOPED_TRACE(colliders);
    Engine local;
    std::vector<Collider*> made;
    for (int i = 0; i < colliders; ++i) {
      GameObject& go = local.CreateObject("S" + std::to_string(i));
      // Even the 60th sphere, at x = 0.59, lies well inside the query radius of 2, so only the
      // buffer limits the count.
      go.transform().set_position({0.01f * static_cast<float>(i), 0, 0});
      made.push_back(&go.AddComponent<SphereCollider>());
    }
    std::array<Collider*, kBuffer + 1> out{};
    Collider* guard = reinterpret_cast<Collider*>(&out);
    out[kBuffer] = guard;
    const int count = Physics::OverlapSphereNonAlloc({0, 0, 0}, 2, std::span(out.data(), kBuffer));
    ASSERT_EQ(count, std::min(colliders, static_cast<int>(kBuffer)));
    EXPECT_EQ(out[kBuffer], guard);
    for (int i = 0; i < count; ++i)
      EXPECT_EQ(out[static_cast<size_t>(i)], made[static_cast<size_t>(i)]);
  }
}

TEST_F(PhysicsQueriesTest, OverlapSphereTestsTheShapesNotTheirBounds) {
  // A box turned 45 degrees: its bounds reach (1.2, 0, 1.2)'s neighbourhood, its faces do not.
  BoxCollider& diamond = Box("Diamond", {0, 0, 0}, {2, 2, 2});
  // The turned corners reach about 1.41 on x and z, so the bounds contain (1.2, 0, 1.2). Along the
  // diagonal that point is about 1.70 from the centre and the face is at 1, a gap of 0.70 that a
  // sphere of radius 0.2 cannot close.
  diamond.transform().set_eulerAngles({0, 45, 0});
  Sphere("Trigger", {0, 0, 3}, 0.5f, true);
  Physics::SyncTransforms();
  std::array<Collider*, 4> out{};
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({1.2f, 0, 1.2f}, 0.2f, out), 0);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0.9f, 0, 0}, 0.2f, out), 1);
  EXPECT_EQ(out[0], &diamond);
  // The query sphere reaches z = 2.6 and the trigger begins at 2.5, so they overlap and the
  // trigger setting alone decides between 0 and 1.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 2.4f}, 0.2f, out, LayerMask::Everything(),
                                           QueryTriggerInteraction::Ignore),
            0);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 2.4f}, 0.2f, out), 1);
}

// Counts Bullet's own allocations (it routes them all through one hook).
int gBulletAllocations = 0;
void* CountingAlloc(size_t size) {
  ++gBulletAllocations;
  return std::malloc(size);
}
void CountingFree(void* block) { std::free(block); }

TEST_F(PhysicsQueriesTest, QueriesAndMovesMakeNoBulletAllocationsOnceWarm) {
  Floor();
  Row(40);
  Sphere("Zone", {3, 0, 0}, 1.5f, true, false);
  GameObject& player = Object("Player", {0, 1.08f, 3}, false);
  auto& controller = player.AddComponent<CharacterController>();
  std::array<RaycastHit, 32> hits{};
  std::array<Collider*, 24> overlaps{};
  auto queries = [&] {
    RaycastHit hit;
    Physics::Raycast(kAlongX, hit);
    // The 40 boxes exceed the 32 entries, so a cast that overflows its buffer is measured too.
    Physics::SphereCastNonAlloc(kAlongX, 0.3f, hits);
    Physics::OverlapSphereNonAlloc({3, 0, 0}, 4, overlaps);
    controller.Move({0.01f, -0.2f, 0});
  };
  queries();  // the first calls may size Bullet's reusable stacks and pools
  gBulletAllocations = 0;
  btAlignedAllocSetCustom(CountingAlloc, CountingFree);
  for (int i = 0; i < 100; ++i) queries();
  // Null restores Bullet's default hooks, so that tear-down and later tests do not run through the
  // counters.
  btAlignedAllocSetCustom(nullptr, nullptr);
  EXPECT_EQ(gBulletAllocations, 0);
}

}  // namespace
}  // namespace dz
