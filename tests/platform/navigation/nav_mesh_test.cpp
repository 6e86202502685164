/*
 * Builds a navigation mesh from source components and checks it through point sampling, path
 * finding and walking agents. The fixture builds one shared level for the query tests, while the
 * build tests assemble their own engines to vary the sources. A query sees the mesh of the last
 * Build, so sources must be in place before it and a later change shows only after the next one.
 * Expected positions follow from the level's sizes less the margin the mesh keeps from edges.
 */
#include "platform/navigation/nav_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "navigation_test_level.h"
#include "platform/core/component_registry.h"
#include "platform/content/content.h"
#include "platform/foundation/log.h"
#include "platform/navigation/navigation_service.h"

namespace dz {
namespace {

using test::AddBoxSource;
using test::kIslandCentre;
using test::kPlatformArea;

class NavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddTestLevel(engine);
    // A fatal failure in SetUp makes gtest skip the test body, so no query runs against a level
    // that did not build.
    ASSERT_TRUE(NavMesh::Build());
  }
  Engine engine;
};

struct SampleCase {
  const char* what;
  Vec3 point;
  float maxDistance;
  int areaMask;
  bool found;
  Vec3 expected;  // when found: the nearest mesh point, within kPointTolerance
};

// Mesh edges are traced on a 0.25 m grid and simplified: positions are good to a few cells.
constexpr float kPointTolerance = 0.35f;

// The distance is measured in 3D from the point to the mesh. At x = 21 the edge at 19.5 is 1.5 m
// away and within 2, while from 22.5 it is 3 m away and out of reach. The pillar's centre is about
// 2.5 m from the mesh on all four sides, so the case that does find a point starts at z = 1, where
// one side is clearly the nearest.
TEST_F(NavMeshTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
  const SampleCase cases[] = {
      {"above the ground", {5, 1.8f, 5}, 2, NavMesh::kAllAreas, true, {5, 0, 5}},
      {"too high above it", {5, 2.3f, 5}, 2, NavMesh::kAllAreas, false, {}},
      {"beside the ground's edge", {21, 0, 5}, 2, NavMesh::kAllAreas, true, {19.5f, 0, 5}},
      {"too far beside it", {22.5f, 0, 5}, 2, NavMesh::kAllAreas, false, {}},
      {"inside the pillar's hole", {0, 0, 0}, 2, NavMesh::kAllAreas, false, {}},
      {"inside the hole, farther allowed", {0, 0, 1}, 3, NavMesh::kAllAreas, true, {0, 0, 2.5f}},
      {"on the platform, its area", {-12, 0.5f, 12}, 2, 1 << kPlatformArea, true, {-12, 0.3f, 12}},
      {"on the platform, other areas", {-12, 0.5f, 12}, 2, ~(1 << kPlatformArea), false, {}},
      {"any distance", {5, 50, 5}, Mathf::kInfinity, NavMesh::kAllAreas, true, {5, 0, 5}},
      {"negative distance", {5, 0, 5}, -1, NavMesh::kAllAreas, false, {}},
      {"no distance at all", {5, 0, 5}, std::nanf(""), NavMesh::kAllAreas, false, {}},
      {"not a point", {std::nanf(""), 0, 5}, 2, NavMesh::kAllAreas, false, {}},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    hit.hit = !c.found;  // the call must overwrite it either way
    // The return value and hit.hit must agree. The other fields of hit are checked only after a
    // success.
    EXPECT_EQ(NavMesh::SamplePosition(c.point, hit, c.maxDistance, c.areaMask), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) continue;
    EXPECT_LT(Distance(hit.position, c.expected), kPointTolerance);
    EXPECT_NEAR(hit.distance, Distance(c.point, hit.position), 1e-4f);
    EXPECT_LE(hit.distance, c.maxDistance);
    // The hit reports its area as mask bits, which must overlap the areas asked for.
    EXPECT_NE(hit.mask & c.areaMask, 0);
  }
}

struct PathCase {
  const char* what;
  Vec3 from, to;
  // The return value is true for a partial path too, so a caller that needs to arrive has to look
  // at the status.
  bool found;
  NavMeshPathStatus status;
  Vec3 end;  // the last corner
};

// The island's mesh starts near x = 27.5 (30 - 3 + 0.5) and the ground's ends near 19.5, so no
// path joins them. Such a path still succeeds but stops at the reachable edge closest to the
// target. The platform's 0.3 m rise, by contrast, is low enough to be walked up. An end point with
// no mesh near it makes the whole path invalid.
TEST_F(NavMeshTest, CalculatePathIsCompletePartialOrInvalid) {
  const PathCase cases[] = {
      {"around the pillar",
       {-10, 0, -1},
       {10, 0, 1},
       true,
       NavMeshPathStatus::PathComplete,
       {10, 0, 1}},
      {"mainland to the island",
       {-10, 0, 0},
       kIslandCentre,
       true,
       NavMeshPathStatus::PathPartial,
       {19.5f, 0, 0}},
      {"island to the mainland",
       kIslandCentre,
       {-10, 0, 0},
       true,
       NavMeshPathStatus::PathPartial,
       {27.5f, 0, 0}},
      {"up onto the platform",
       {-2, 0, 5},
       {-12, 0.3f, 12},
       true,
       NavMeshPathStatus::PathComplete,
       {-12, 0.3f, 12}},
      {"from high above the mesh",
       {0, 10, -10},
       {5, 0, 5},
       false,
       NavMeshPathStatus::PathInvalid,
       {}},
      {"to inside the pillar", {-10, 0, 0}, {0, 0, 0}, false, NavMeshPathStatus::PathInvalid, {}},
      {"to nowhere",
       {-10, 0, 0},
       {Mathf::kInfinity, 0, 0},
       false,
       NavMeshPathStatus::PathInvalid,
       {}},
  };
  NavMeshPath path;  // reused, as the game does
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, NavMesh::kAllAreas, path), c.found);
    EXPECT_EQ(path.status, c.status);
    if (!c.found) {
      // The path still held corners from the successful cases before, so this also shows that a
      // failed call clears them.
      EXPECT_TRUE(path.corners().empty());
      continue;
    }
    ASSERT_GE(path.corners().size(), 2u);
    EXPECT_LT(Distance(path.corners().front(), c.from), kPointTolerance);
    EXPECT_LT(Distance(path.corners().back(), c.end), kPointTolerance);
  }
}

// The straight line between these points runs through the origin, the middle of the pillar, so the
// path has to turn at least once.
TEST_F(NavMeshTest, PathAroundAnObstacleBendsAndAvoidsItsFootprint) {
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-10, 0, 0.5f}, {10, 0, -0.5f}, NavMesh::kAllAreas, path));
  ASSERT_GT(path.corners().size(), 2u);  // a straight line would cross the pillar
  for (Vec3 corner : path.corners()) {
    // A corner lies in the footprint only when both offsets are small: (2.5, 2.5) is fine, (0, 2)
    // is not. The limit of 2.4 leaves 0.1 m of slack inside the hole's edge at about 2.5.
    EXPECT_FALSE(std::fabs(corner.x) < 2.4f && std::fabs(corner.z) < 2.4f)
        << corner.x << ", " << corner.z;
  }
  // The array is shorter than the path on purpose: the copy must stop at its end and return the
  // number written, not the number of corners.
  Vec3 copied[2];
  EXPECT_EQ(path.GetCornersNonAlloc(copied), 2);
  EXPECT_EQ(copied[1], path.corners()[1]);
}

TEST_F(NavMeshTest, AreaMaskKeepsPathsOffExcludedAreas) {
  NavMeshPath path;
  // Every bit is set but the platform's, so all other areas stay open.
  const int withoutPlatform = ~(1 << kPlatformArea);
  ASSERT_TRUE(NavMesh::CalculatePath({-12, 0, 3}, {-12, 0, 18}, withoutPlatform, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GT(path.corners().size(), 2u);  // bent round the platform, not straight over it
  for (Vec3 corner : path.corners()) {
    // The larger of the two axis offsets measures distance from the centre of a square: it is 3
    // along the whole outline of the 6 m platform. A corner at (-8.5, 12) gives 3.5 and passes.
    const float fromPlatformCentre = std::max(std::fabs(corner.x + 12), std::fabs(corner.z - 12));
    EXPECT_GE(fromPlatformCentre, 3 - kPointTolerance) << corner.x << ", " << corner.z;
  }
  ASSERT_TRUE(NavMesh::CalculatePath({-12, 0, 3}, {-12, 0, 18}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.corners().size(), 2u);  // with the platform allowed: straight over it
}

TEST(NavMeshBuildTest, WithoutWalkableSourcesThereIsNoMeshAndQueriesFail) {
  Engine engine;
  // The capture has to exist before Build to see its message.
  LogCapture log;
  AddBoxSource(engine, "OnlyAnObstacle", {0, 1, 0}, {2, 2, 2}, NavMeshSourceKind::Obstacle);
  EXPECT_FALSE(NavMesh::Build());
  EXPECT_FALSE(NavMesh::IsBuilt());
  EXPECT_TRUE(log.Contains("no walkable source"));
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
}

// The boxes lie at least 20 m apart and each query reaches 1 m, so a hit can only come from the
// box at that spot.
TEST(NavMeshBuildTest, OnlyActiveEnabledSourcesCountAndARebuildReplacesTheMesh) {
  Engine engine;
  AddBoxSource(engine, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  NavMeshSource& inactive = AddBoxSource(engine, "Far", {50, -0.5f, 0}, {10, 1, 10});
  inactive.gameObject().SetActive(false);
  NavMeshSource& disabled = AddBoxSource(engine, "Farther", {80, -0.5f, 0}, {10, 1, 10});
  disabled.set_enabled(false);
  ASSERT_TRUE(NavMesh::Build());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
  EXPECT_FALSE(NavMesh::SamplePosition({50, 0, 0}, hit, 1));
  EXPECT_FALSE(NavMesh::SamplePosition({80, 0, 0}, hit, 1));

  inactive.gameObject().SetActive(true);
  EXPECT_FALSE(NavMesh::SamplePosition({50, 0, 0}, hit, 1));  // not before the next build
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_TRUE(NavMesh::SamplePosition({50, 0, 0}, hit, 1));
  // Ground and the reactivated box count, the disabled one still does not.
  EXPECT_EQ(engine.Service<NavigationService>().lastBuild().sources, 2);
}

// Two triangles of a 10 x 10 m floor, clockwise seen from above: the engine's front faces.
NavMeshSource& AddFloorMesh(Engine& engine, Vec3 scale) {
  GameObject& go = engine.CreateObject("Floor");
  go.transform().set_localScale(scale);
  NavMeshSource& source = go.AddComponent<NavMeshSource>();
  source.shape = NavMeshSourceShape::Mesh;
  // The corners run round the square and the two triangles share the diagonal from 0 to 2.
  source.vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
  source.indices = {0, 1, 2, 0, 2, 3};
  return source;
}

// A negative scale on one axis reverses the winding of the transformed triangles. The build has to
// allow for that, or a mirrored floor would count as a ceiling.
TEST(NavMeshBuildTest, MeshSourcesFaceUpWhenClockwiseAlsoWhenMirrored) {
  for (Vec3 scale : {Vec3{1, 1, 1}, Vec3{-1, 1, 1}, Vec3{1, 1, -2}}) {
    // Gives each scale its own number in the trace: 11, -9 and 8.
    SCOPED_TRACE(scale.x * 10 + scale.z);
    Engine engine;
    AddFloorMesh(engine, scale);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0.5f, 1}, hit, 1));
  }
  Engine engine;
  NavMeshSource& upsideDown = AddFloorMesh(engine, {1, 1, 1});
  // Swapping two indices of each triangle turns both faces down.
  upsideDown.indices = {0, 2, 1, 0, 3, 2};
  LogCapture log;
  EXPECT_FALSE(NavMesh::Build());  // a ceiling, nothing to stand on
}

// One bad source must not cost the level its mesh: the ground still builds, and each fault is
// reported once.
TEST(NavMeshBuildTest, FaultySourcesAreSkippedWithOneLineEach) {
  Engine engine;
  AddBoxSource(engine, "Ground", {0, -0.5f, 0}, {10, 1, 10});
  NavMeshSource& badIndex = AddFloorMesh(engine, {1, 1, 1});
  badIndex.gameObject().transform().set_position({40, 0, 0});
  // Index 7 lies beyond the four vertices.
  badIndex.indices = {0, 1, 7};
  // This one stays at the origin over the good ground, so only the log count shows that it was
  // skipped. Two indices do not make a triangle.
  NavMeshSource& badCount = AddFloorMesh(engine, {1, 1, 1});
  badCount.indices = {0, 1};
  // Valid areas end at kNavAreaCount - 1, so this is the first one refused.
  AddBoxSource(engine, "BadArea", {60, 0, 0}, {4, 1, 4}).area = kNavAreaCount;
  AddBoxSource(engine, "BadSize", {70, 0, 0}, {4, -1, 4});
  LogCapture log;
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_EQ(log.Count("is skipped"), 4);
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 1));
  EXPECT_FALSE(NavMesh::SamplePosition({40, 0, 0}, hit, 1));
}

TEST(NavMeshBuildTest, SameSourcesGiveTheSameMeshAndPaths) {
  std::vector<Vec3> first;
  for (int run = 0; run < 2; ++run) {
    Engine engine;
    test::AddTestLevel(engine);
    ASSERT_TRUE(NavMesh::Build());
    NavMeshPath path;
    // The direct line passes the middle at about z = -0.5, through the pillar, so the path
    // compared has real bends and not just two end points.
    ASSERT_TRUE(NavMesh::CalculatePath({-15, 0, -15}, {15, 0, 14}, NavMesh::kAllAreas, path));
    if (run == 0) {
      // Copied out, because the path and its engine are gone before the second run.
      first = path.corners();
    } else {
      EXPECT_EQ(path.corners(), first);
    }
  }
}

// Loading a scene again builds over the same sources: agents walk on as after any rebuild,
// and a source that changes afterwards still changes the mesh.
TEST(NavMeshBuildTest, ARebuildOverTheSameSourcesKeepsAgentsWalkingAndSeesLaterChanges) {
  constexpr double kFrame = 1.0 / 60.0;
  Engine engine;
  test::AddTestLevel(engine);
  // Far from the agent's route along z = -6, so moving it later changes the mesh but not the walk.
  NavMeshSource& extra = AddBoxSource(engine, "Extra", {60, -0.5f, 0}, {6, 1, 6});
  ASSERT_TRUE(NavMesh::Build());
  const NavigationService& navigation = engine.Service<NavigationService>();
  // Kept as a plain number, since lastBuild describes the newer build after the next call.
  const int polygons = navigation.lastBuild().polygons;
  NavMeshAgent& agent = test::AddAgent(engine, "Walker", {-10, 0, -6});
  ASSERT_TRUE(agent.SetDestination({10, 0, -6}));
  for (int frame = 0; frame < 30; ++frame) engine.Step(kFrame);
  const float remaining = agent.remainingDistance();

  ASSERT_TRUE(NavMesh::Build());
  EXPECT_EQ(navigation.lastBuild().polygons, polygons);
  EXPECT_TRUE(agent.isOnNavMesh());
  for (int frame = 0; frame < 60; ++frame) engine.Step(kFrame);
  EXPECT_TRUE(agent.hasPath());
  // One second of walking after the rebuild must bring the agent more than 1 m closer. An agent
  // that lost its path or stood still would fail here.
  EXPECT_LT(agent.remainingDistance(), remaining - 1);

  extra.transform().set_position({80, -0.5f, 0});
  ASSERT_TRUE(NavMesh::Build());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({80, 0, 0}, hit, 1));
  // The old place must be empty as well, otherwise the build would have added to the previous mesh
  // instead of replacing it.
  EXPECT_FALSE(NavMesh::SamplePosition({60, 0, 0}, hit, 1));
}

// The crate gives no shape and must come out as a box. It covers x = 2 to 4, and with the 0.5 m
// margin the nearest mesh is about 1.5 m from its centre, beyond the 1 m asked for.
TEST(NavMeshBuildTest, SourcesAndAgentsAreReadFromSceneFiles) {
  Engine engine;
  ContentLibrary library(engine);
  ASSERT_TRUE(library.BuildScene(nlohmann::json::parse(R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [
      {"type": "NavMeshSource", "kind": "Walkable", "shape": "Box", "size": [20, 1, 20]}]},
    {"name": "Crate", "position": [3, 1, 0], "components": [
      {"type": "NavMeshSource", "kind": "Obstacle", "size": [2, 2, 2]}]},
    {"name": "Walker", "position": [-5, 0, 0], "components": [
      {"type": "NavMeshAgent", "speed": 2, "stoppingDistance": 0.5, "autoBraking": false,
       "obstacleAvoidance": "Low", "areaMask": 1}]}
  ]})"),
                                 "level.json"));
  EXPECT_EQ(library.errorCount(), 0);
  ASSERT_TRUE(NavMesh::Build());
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({3, 0, 0}, hit, 1));  // under the crate
  auto* walker = engine.Find("Walker")->GetComponent<NavMeshAgent>();
  ASSERT_NE(walker, nullptr);
  // The agent was loaded before any mesh existed, so Build itself must have put it on the mesh: no
  // frame has been stepped.
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_EQ(walker->speed, 2);
  EXPECT_EQ(walker->obstacleAvoidance, ObstacleAvoidance::Low);
  EXPECT_FALSE(walker->autoBraking);
  EXPECT_EQ(walker->areaMask, 1);
}

}  // namespace
}  // namespace dz
