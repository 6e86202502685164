/*
 * Walks agents over a small test level by stepping the engine, and checks their paths, motion,
 * avoidance and how they join or leave the navigation mesh. The usual order is level, mesh build,
 * agent, destination and then a step, because a new path is searched for during the step after it
 * is requested. The main fixture builds the mesh before each test; the other tests create their
 * own engine, to control when the mesh is built, to destroy agents mid-frame or to repeat a whole
 * run.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "navigation_test_level.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_service.h"

namespace dz {
namespace {

using test::AddAgent;
using test::HorizontalDistance;
using test::kIslandCentre;

// Loops written as 60 * n frames therefore simulate n seconds.
constexpr double kFrame = 1.0 / 60.0;

class NavMeshAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddTestLevel(engine);
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a mesh.
    ASSERT_TRUE(NavMesh::Build());
  }
  NavigationService& navigation() { return engine.Service<NavigationService>(); }
  Engine engine;
};

TEST_F(NavMeshAgentTest, WalksToItsDestinationAndStopsAtTheStoppingDistance) {
  NavMeshAgent& agent = AddAgent(engine, "Walker", {-10, 0, -6});
  agent.stoppingDistance = 2;
  ASSERT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.remainingDistance(), 0);  // no path: nothing to walk

  // Accepting the destination only queues the search. Until the next step the agent has no path,
  // and its remaining distance is infinite, not 0, so code waiting for a small distance does not
  // take this for arrival.
  ASSERT_TRUE(agent.SetDestination({10, 0, -6}));
  EXPECT_TRUE(agent.pathPending());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_TRUE(std::isinf(agent.remainingDistance()));

  engine.Step(kFrame);
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathComplete);
  // The way along z = -6 is straight, from x = -10 to x = 10.
  EXPECT_NEAR(agent.remainingDistance(), 20, 0.3f);

  float lastRemaining = agent.remainingDistance();
  for (int frame = 0; frame < 60 * 10; ++frame) {
    engine.Step(kFrame);
    // The distance may never grow on the way; the small allowance is for rounding.
    EXPECT_LE(agent.remainingDistance(), lastRemaining + 1e-3f) << "frame " << frame;
    lastRemaining = agent.remainingDistance();
  }
  EXPECT_GT(agent.remainingDistance(), 2 - 0.15f);
  EXPECT_LE(agent.remainingDistance(), 2 + 0.05f);
  EXPECT_LT(Magnitude(agent.velocity()), 0.05f);
  EXPECT_TRUE(agent.hasPath());  // it keeps its path after arriving
  const Vec3 position = agent.transform().position();
  // The destination at x = 10 less the stopping distance of 2.
  EXPECT_NEAR(position.x, 8, 0.2f);
  EXPECT_EQ(position, agent.nextPosition());
  EXPECT_GT(agent.transform().forward().x, 0.95f);  // turned to face its way

  // Stopped: it brakes and stays, keeping its path; resumed, it walks on.
  agent.stoppingDistance = 0;
  // With the stopping distance now 0 there are about 2 m left to walk, so only isStopped can hold
  // the agent in place during the next second.
  agent.isStopped = true;
  engine.RunFor(1);
  EXPECT_NEAR(agent.transform().position().x, position.x, 0.01f);
  EXPECT_TRUE(agent.hasPath());
  agent.isStopped = false;
  engine.RunFor(3);
  EXPECT_NEAR(agent.transform().position().x, 10, 0.1f);
  EXPECT_LT(agent.remainingDistance(), 0.1f);
}

TEST_F(NavMeshAgentTest, WithoutAutomaticBrakingItArrivesFastAndOvershootsTheStoppingPoint) {
  // The two walk on lanes 12 m apart, so they do not have to avoid each other and differ only in
  // autoBraking.
  NavMeshAgent& braking = AddAgent(engine, "Braking", {-15, 0, -6});
  NavMeshAgent& coasting = AddAgent(engine, "Coasting", {-15, 0, 6});
  coasting.autoBraking = false;
  for (NavMeshAgent* agent : {&braking, &coasting}) agent->stoppingDistance = 3;
  braking.SetDestination({10, 0, -6});
  coasting.SetDestination({10, 0, 6});
  engine.RunFor(10);
  // The braking agent slows down ahead and comes to rest at 3. The other starts slowing only there
  // and runs on for 3.5² / (2 × 8) = 0.77 m, ending near 2.23.
  EXPECT_NEAR(braking.remainingDistance(), 3, 0.15f);
  // From 3.5 m/s at 8 m/s² it needs 0.77 m to stop after deciding to.
  EXPECT_NEAR(coasting.remainingDistance(), 3 - 0.77f, 0.25f);
}

TEST_F(NavMeshAgentTest, CrossingAgentsDoNotWalkThroughEachOther) {
  // Both walk the same line in opposite directions, so without avoidance they would meet head on.
  NavMeshAgent& a = AddAgent(engine, "A", {-8, 0, -8});
  NavMeshAgent& b = AddAgent(engine, "B", {8, 0, -8});
  a.SetDestination({8, 0, -8});
  b.SetDestination({-8, 0, -8});
  // Centres closer than the sum of the radii mean that the agents overlap.
  const float contact = a.radius + b.radius;
  float closest = 1e9f;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    engine.Step(kFrame);
    // Tracked in every frame, because the final positions alone would not show whether they passed
    // through each other.
    closest =
        std::min(closest, HorizontalDistance(a.transform().position(), b.transform().position()));
  }
  // A slight overlap of up to 0.15 m is tolerated while they squeeze past.
  EXPECT_GT(closest, contact - 0.15f);
  EXPECT_LT(HorizontalDistance(a.transform().position(), {8, 0, -8}), 0.5f);
  EXPECT_LT(HorizontalDistance(b.transform().position(), {-8, 0, -8}), 0.5f);
}

TEST_F(NavMeshAgentTest, AgentOnAnIslandHasOnlyAPartialPathToTheMainland) {
  NavMeshAgent& agent = AddAgent(engine, "Castaway", kIslandCentre);
  // Accepted because the point lies on the mesh; that it cannot be reached shows only in the path
  // status after the search.
  ASSERT_TRUE(agent.SetDestination({-5, 0, 0}));
  engine.RunFor(5);
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);
  // The remaining distance runs to the end of the partial path, not to the destination, so it
  // nears 0 although the target is over 30 m away. Code that checks for arrival needs the path
  // status as well.
  EXPECT_LT(agent.remainingDistance(), 0.1f);  // at the end of what it can reach
  EXPECT_NEAR(agent.transform().position().x, 27.5f, 0.4f);
}

TEST_F(NavMeshAgentTest, WarpMovesOntoTheMeshAndDropsThePath) {
  LogCapture log;
  NavMeshAgent& agent = AddAgent(engine, "Jumper", {-10, 0, -6});
  agent.SetDestination({10, 0, -6});
  engine.RunFor(0.5);

  // The point is 1 m above the ground. Warp puts the agent on the mesh below it, so the height is
  // gone from the position expected afterwards.
  ASSERT_TRUE(agent.Warp(kIslandCentre + Vec3{0, 1, 1}));
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_FALSE(agent.pathPending());
  EXPECT_LT(Distance(agent.transform().position(), kIslandCentre + Vec3{0, 0, 1}), 0.05f);
  // Had the old destination survived the warp, the agent would walk away during this second.
  engine.RunFor(1);
  EXPECT_LT(Distance(agent.transform().position(), kIslandCentre + Vec3{0, 0, 1}), 0.05f);

  // Far from any mesh: refused, logged, nothing moves.
  const Vec3 before = agent.transform().position();
  EXPECT_FALSE(agent.Warp({100, 0, 100}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot warp"));
  EXPECT_EQ(agent.transform().position(), before);
  EXPECT_TRUE(agent.isOnNavMesh());

  // A disabled agent is moved, and joins the mesh there when enabled.
  agent.set_enabled(false);
  // Warp succeeds although the agent stays off the mesh, and the height of 0.5 is again brought
  // down to the ground.
  ASSERT_TRUE(agent.Warp({5, 0.5f, 5}));
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_LT(Distance(agent.transform().position(), {5, 0, 5}), 0.05f);
  agent.set_enabled(true);
  EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, DisabledAgentStandsStillAndRefusesDestinations) {
  LogCapture log;
  NavMeshAgent& agent = AddAgent(engine, "Sleeper", {-10, 0, -6});
  agent.SetDestination({10, 0, -6});
  engine.RunFor(1);
  agent.set_enabled(false);
  // Read after disabling, so any later difference is movement by a disabled agent.
  const Vec3 stoppedAt = agent.transform().position();
  // Without this the test would also pass for an agent that never moved.
  EXPECT_GT(stoppedAt.x, -9);  // it had been walking
  engine.RunFor(2);
  EXPECT_EQ(agent.transform().position(), stoppedAt);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  EXPECT_EQ(agent.velocity(), Vec3::zero());
  EXPECT_FALSE(agent.SetDestination({0, 0, -10}));
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "SetDestination needs an agent on a navigation mesh"));

  agent.set_enabled(true);  // back on the mesh where it stood, without its old path
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_FALSE(agent.hasPath());
  // Gives a leftover destination time to show itself as movement.
  engine.RunFor(1);
  EXPECT_LT(HorizontalDistance(agent.transform().position(), stoppedAt), 0.01f);
}

TEST_F(NavMeshAgentTest, DestinationOffTheMeshIsRefusedWithoutChangingThePath) {
  NavMeshAgent& agent = AddAgent(engine, "Walker", {-10, 0, -6});
  ASSERT_TRUE(agent.SetDestination({10, 0, -6}));
  // Completes the first search, so that a pending search seen below could only come from the
  // refused calls.
  engine.Step(kFrame);
  EXPECT_FALSE(agent.SetDestination({0, 0, 0}));  // inside the pillar
  // Directly above walkable ground, but 50 m up: height counts when looking for the nearest mesh.
  EXPECT_FALSE(agent.SetDestination({0, 50, -6}));
  EXPECT_FALSE(agent.pathPending());
  EXPECT_TRUE(agent.hasPath());
  EXPECT_EQ(agent.destination(), (Vec3{10, 0, -6}));
}

TEST_F(NavMeshAgentTest, ATargetSetAgainEveryFrameIsFollowedWithoutPendingSearches) {
  NavMeshAgent& chaser = AddAgent(engine, "Chaser", {-10, 0, -8});
  chaser.stoppingDistance = 1.5f;
  Vec3 target{-4, 0, -8};
  ASSERT_TRUE(chaser.SetDestination(target));
  // The very first search is allowed to be pending; this step finishes it before the counting
  // starts.
  engine.Step(kFrame);
  int pendingFrames = 0;
  for (int frame = 0; frame < 60 * 4; ++frame) {
    target.x += 0.03f;  // 1.8 m/s, slower than the chaser
    ASSERT_TRUE(chaser.SetDestination(target));
    // Has to be read between SetDestination and Step, since the step would finish a pending search
    // and hide it.
    pendingFrames += chaser.pathPending();
    engine.Step(kFrame);
  }
  EXPECT_EQ(pendingFrames, 0);
  // The chaser starts 6 m behind and gains about 1.7 m/s, so it closes to its stopping distance
  // within the 4 seconds and then keeps pace.
  EXPECT_NEAR(HorizontalDistance(chaser.transform().position(), target), 1.5f, 0.3f);
}

TEST_F(NavMeshAgentTest, MovingTheObjectMovesTheAgent) {
  NavMeshAgent& agent = AddAgent(engine, "Knocked", {-10, 0, -6});
  agent.SetDestination({10, 0, -6});
  engine.RunFor(1);

  // A short push (a knockback slide): the agent takes it and keeps its path.
  Vec3 pushed = agent.transform().position() + Vec3{0, 0, -1};
  // The agent notices the move in the next step, when it finds its object somewhere other than
  // where it left it.
  agent.transform().set_position(pushed);
  engine.Step(kFrame);
  // Leaves room for one frame of walking, about 0.06 m at 3.5 m/s.
  EXPECT_LT(HorizontalDistance(agent.transform().position(), pushed), 0.2f);
  EXPECT_TRUE(agent.hasPath());

  // A teleport across the gap: put down there, the path asked for again.
  agent.transform().set_position(kIslandCentre);
  engine.Step(kFrame);
  EXPECT_LT(HorizontalDistance(agent.transform().position(), kIslandCentre), 0.2f);
  EXPECT_TRUE(agent.isOnNavMesh());
  // The partial status shows that the destination was kept and searched for again from the island,
  // which has no connection to it.
  EXPECT_EQ(agent.pathStatus(), NavMeshPathStatus::PathPartial);

  // Off every mesh: it leaves the mesh, with a warning.
  LogCapture log;
  agent.transform().set_position({100, 0, 100});
  engine.Step(kFrame);
  EXPECT_FALSE(agent.isOnNavMesh());
  EXPECT_TRUE(log.Contains("agent is not on a navigation mesh"));
  // The object stays exactly where it was put; it is not pulled back to the mesh.
  EXPECT_EQ(agent.transform().position(), (Vec3{100, 0, 100}));
}

TEST_F(NavMeshAgentTest, PositionAndRotationAreLeftAloneWhenAsked) {
  NavMeshAgent& agent = AddAgent(engine, "Puppet", {-10, 0, -6});
  const Vec3 placed = agent.transform().position();  // put on the ground when enabled
  agent.updatePosition = false;
  agent.updateRotation = false;
  const Quat facing = Quat::Euler(0, -90, 0);
  agent.transform().set_rotation(facing);
  agent.SetDestination({10, 0, -6});
  engine.RunFor(2);
  // Exact comparison: with both updates off the agent must not write to the transform at all.
  EXPECT_EQ(agent.transform().position(), placed);
  EXPECT_TRUE(agent.transform().rotation() == facing);
  // Code that moves the object itself reads the simulated position here. It has gone more than 5 m
  // from x = -10 in 2 seconds.
  EXPECT_GT(agent.nextPosition().x, -5);  // the simulation walked on
}

TEST(NavMeshAgentJoinTest, AgentsEnabledBeforeTheBuildJoinWhenItIsBuilt) {
  Engine engine;
  test::AddTestLevel(engine);
  NavMeshAgent& early = AddAgent(engine, "Early", {5, 0.5f, 5});
  // Placed far from any ground, so it finds no mesh to join even after the build.
  NavMeshAgent& stray = AddAgent(engine, "Stray", {5, 0, 60});
  EXPECT_FALSE(early.isOnNavMesh());
  EXPECT_FALSE(early.SetDestination({0, 0, 10}));
  // Starts after the refused destination above, so that only messages from the build are counted.
  LogCapture log;
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_TRUE(early.isOnNavMesh());
  EXPECT_LT(Distance(early.transform().position(), {5, 0, 5}), 0.05f);  // put on the ground
  EXPECT_FALSE(stray.isOnNavMesh());
  EXPECT_EQ(log.Count("agent is not on a navigation mesh"), 1);
  EXPECT_TRUE(log.Contains("'Stray'"));

  // A rebuild keeps agents where they stand and sends walkers on to their destination.
  ASSERT_TRUE(early.SetDestination({5, 0, -10}));
  // Lets the agent get under way, so the rebuild hits it in the middle of a path.
  engine.RunFor(1);
  ASSERT_TRUE(NavMesh::Build());
  EXPECT_TRUE(early.isOnNavMesh());
  // The old path belonged to the old mesh, so the agent searches again for the same destination on
  // the new one.
  EXPECT_TRUE(early.pathPending());
  engine.RunFor(8);
  EXPECT_LT(HorizontalDistance(early.transform().position(), {5, 0, -10}), 0.1f);
}

TEST(NavMeshAgentJoinTest, SceneLoadsBuildTheMeshForTheNewSceneFirst) {
  Engine engine;
  engine.scenes().SetBuildList({"First", "Second"});
  engine.scenes().SetBuilder([](Engine& e, const std::string& name) {
    // An agent of the second scene checked against the first scene's mesh would find nothing near
    // it and log a warning, so the wrong order cannot go unnoticed.
    const float x = name == "First" ? 0 : 100;  // the scenes' grounds do not overlap
    test::AddBoxSource(e, "Ground", {x, -0.5f, 0}, {20, 1, 20});
    AddAgent(e, "Walker", {x + 2, 0, 0});
    return true;
  });
  engine.Service<NavigationService>().BuildOnSceneLoad(true);
  LogCapture log;
  ASSERT_TRUE(engine.scenes().LoadImmediately("First"));
  auto* walker = engine.Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(walker->isOnNavMesh());
  // Unlike LoadImmediately, this takes effect in the next step.
  engine.scenes().Load("Second");
  engine.Step(kFrame);
  // Looked up again, because the earlier pointer belongs to the first scene's walker.
  walker = engine.Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_TRUE(walker->isOnNavMesh());
  EXPECT_NEAR(walker->transform().position().x, 102, 0.01f);
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "navigation"));  // no stale-mesh complaints

  // Without the build a new scene's agents wait, and say so once.
  engine.Service<NavigationService>().BuildOnSceneLoad(false);
  engine.scenes().Load("First");
  // Several frames, so that a message repeated in each would push the count above 1.
  engine.RunFrames(3);
  walker = engine.Find("Walker")->GetComponent<NavMeshAgent>();
  EXPECT_FALSE(walker->isOnNavMesh());
  EXPECT_EQ(log.Count("wait for a navigation mesh"), 1);
}

TEST(NavMeshAgentLifeTest, AgentsDestroyedDuringTheFrameLeaveTheCrowdSafely) {
  struct Destroyer : Component {
    // One target is a whole object and the other a single component, the two ways an agent can go
    // away. Update runs in several frames, so each reference is tested before it is used.
    Ref<GameObject> victim;
    Ref<Component> victimComponent;
    void Update() override {
      if (victim) Destroy(victim.get());
      if (victimComponent) Destroy(victimComponent.get());
    }
  };
  Engine engine;
  test::AddTestLevel(engine);
  ASSERT_TRUE(NavMesh::Build());
  NavMeshAgent& whole = AddAgent(engine, "Whole", {-10, 0, -6});
  NavMeshAgent& part = AddAgent(engine, "Part", {-10, 0, 6});
  NavMeshAgent& keeps = AddAgent(engine, "Keeps", {-10, 0, -12});
  // All three are given a path and half a second to start, so two of them are destroyed while
  // walking.
  for (NavMeshAgent* agent : {&whole, &part, &keeps}) agent->SetDestination({10, 0, 0});
  engine.RunFor(0.5);
  Destroyer& destroyer = engine.CreateObject("Destroyer").AddComponent<Destroyer>();
  destroyer.victim = &whole.gameObject();
  destroyer.victimComponent = Ref<Component>(&part);
  // Taken while the component still exists, as going through part after its destruction would read
  // a dead object.
  GameObject& partObject = part.gameObject();
  engine.RunFrames(3);  // under ASan: no use of the freed agents
  // Two of the three agents must have left the crowd, and the third is undisturbed.
  EXPECT_EQ(engine.Service<NavigationService>().AgentsOnMesh(), 1);
  EXPECT_TRUE(keeps.isOnNavMesh());
  // Destroying the component leaves its object alive, only without an agent.
  EXPECT_EQ(partObject.GetComponent<NavMeshAgent>(), nullptr);
}

// Builds everything anew in each call, so two runs share no engine and state carried over from the
// first would show up as a difference.
std::vector<Vec3> RunCrowdScenario() {
  Engine engine;
  test::AddTestLevel(engine);
  EXPECT_TRUE(NavMesh::Build());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    // Eight starts from z = -14 to 14 in steps of 4. Each agent heads for the mirrored z, so their
    // ways cross and avoidance plays a large part in the result.
    const float z = -14.0f + 4.0f * i;
    agents.push_back(&AddAgent(engine, "A", {-15, 0, z}));
    agents.back()->SetDestination({15, 0, -z});  // all through the middle, round the pillar
  }
  // The walk is at least 30 m, over 8 seconds at 3.5 m/s, so positions are taken while the agents
  // are still moving and small differences have not been evened out by arrival.
  engine.RunFor(6);
  std::vector<Vec3> positions;
  // Copied out as values, since the agents go away with the engine when this function returns.
  for (NavMeshAgent* agent : agents) positions.push_back(agent->transform().position());
  return positions;
}

TEST(NavMeshAgentLifeTest, SameInputsGiveTheSameWalk) {
  const std::vector<Vec3> first = RunCrowdScenario();
  const std::vector<Vec3> second = RunCrowdScenario();
  // Stops the test on a mismatch, so the loop below cannot index past the end of the shorter list.
  ASSERT_EQ(first.size(), second.size());
  // Compared without a tolerance: a repeated run has to match exactly, not just closely.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << "agent " << i;
}

}  // namespace
}  // namespace dz
