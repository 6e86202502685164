// The main menu's backdrop: a few DeduzIzos walk along a road behind the title, drawn from
// their kinds' models and nothing else of the kinds.
#include "flow/menu_parade.h"

#include <gtest/gtest.h>

#include <vector>

#include "economy/deduzizo_controller.h"
#include "flow/menu_test_scene.h"
#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/colliders.h"
#include "platform/render/creature_look.h"

namespace dz {
namespace {

TEST(MenuParadeTest, WalkersStandEvenlySpacedAndComeRoundAgain) {
  const struct {
    int index, count;
    float walked, along;
  } cases[] = {
      {0, 4, 0, 0},           {1, 4, 0, 0.25f},
      {3, 4, 0, 0.75f},       {3, 4, 0.5f, 0.25f},  // past the end: from the start again
      {0, 4, 0.999f, 0.999f}, {2, 4, 0.5f, 0},      // exactly at the end is the start
      {0, 0, 0.3f, 0},                              // no walkers: nowhere in particular
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " of " << c.count << " at " << c.walked);
    EXPECT_NEAR(MenuParade::PlaceAlong(c.index, c.count, c.walked), c.along, 1e-5f);
  }
}

// In the shipped menu the walkers are the kinds' drawn models, walking along the road and
// staying on it, with no behaviour, collider or agent of the kinds; a camera shows them.
TEST(MenuParadeTest, TheMenusWalkersAreDrawnModelsThatWalkAlongTheRoad) {
  test::ShippedGame game{"MainMenu"};
  ASSERT_NE(Camera::main(), nullptr);
  MenuParade& parade = game.Get<MenuParade>("MenuBackdrop/Parade");
  GameObject& backdrop = game.Object("MenuBackdrop");
  std::vector<CreatureLook*> looks;
  backdrop.GetComponentsInChildren<CreatureLook>(looks);
  ASSERT_EQ(looks.size(), parade.walkers.size());
  std::vector<DeduzIzoController*> controllers;
  std::vector<NavMeshAgent*> agents;
  std::vector<Collider*> colliders;
  backdrop.GetComponentsInChildren(controllers, true);
  backdrop.GetComponentsInChildren(agents, true);
  backdrop.GetComponentsInChildren(colliders, true);
  EXPECT_TRUE(controllers.empty());
  EXPECT_TRUE(agents.empty());
  EXPECT_TRUE(colliders.empty());

  std::vector<float> before;
  for (const CreatureLook* look : looks) {
    const Animator* animator = look->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->GetBool("IsMove"));
    before.push_back(look->transform().localPosition().x);
  }
  const double seconds = 2;
  game.RunFor(seconds);
  const float length = parade.to.x - parade.from.x;
  for (size_t i = 0; i < looks.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 at = looks[i]->transform().localPosition();
    EXPECT_GE(at.x, parade.from.x);
    EXPECT_LE(at.x, parade.to.x);
    EXPECT_FLOAT_EQ(at.z, parade.from.z);
    // On by the parade's speed, or round again from the start.
    float moved = at.x - before[i];
    if (moved < 0) moved += length;
    EXPECT_NEAR(moved, parade.speed * seconds, 0.1);
  }
  EXPECT_EQ(game.errorCount(), 0);
}

}  // namespace
}  // namespace dz
