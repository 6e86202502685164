/*
 * Checks PoseFor, which works out a character's offset and rotation from its Animator's
 * parameters, speed and enabled state at a given time. The time is passed in, so no engine step is
 * needed and the results are repeatable.
 */
#include "platform/desktop/render/pose.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"

namespace dz::desktop {
namespace {

class PoseTest : public ::testing::Test {
 protected:
  Engine engine;
  // Declared after the engine, because its initializer creates the object in it.
  Animator& animator = engine.CreateObject("Model").AddComponent<Animator>();
};

TEST_F(PoseTest, EachParameterShowsInThePose) {
  struct Case {
    const char* name;
    std::function<void(Animator&)> set;
    std::function<bool(const CharacterPose&)> shows;
  };
  // The conditions mostly test the sign of a lean or turn, so the amounts can be tuned without
  // touching the table.
  const Case cases[] = {
      {"IsJump", [](Animator& a) { a.SetBool("IsJump", true); },
       [](const CharacterPose& p) { return p.offset.y > 0.2f; }},
      {"IsMove", [](Animator& a) { a.SetBool("IsMove", true); },
       [](const CharacterPose& p) { return p.eulerDegrees.x > 0; }},
      {"IsHit", [](Animator& a) { a.SetBool("IsHit", true); },
       [](const CharacterPose& p) { return p.eulerDegrees.x < 0 && p.eulerDegrees.z != 0; }},
      {"IsAttack2", [](Animator& a) { a.SetBool("IsAttack2", true); },
       [](const CharacterPose& p) { return p.eulerDegrees.y != 0; }},
      {"Blend_Idle_ID", [](Animator& a) { a.SetFloat("Blend_Idle_ID", 1); },
       [](const CharacterPose& p) { return p.eulerDegrees.x < 0; }},
      {"Blend_Move_ID", [](Animator& a) { a.SetFloat("Blend_Move_ID", 1); },
       [](const CharacterPose& p) { return p.eulerDegrees.x < 0; }},
  };
  EXPECT_TRUE(PoseFor(animator, 0.3).IsIdle());
  for (const Case& c : cases) {
    // A new animator for each case, so that no parameter set earlier mixes into the pose.
    Animator& a = engine.CreateObject(c.name).AddComponent<Animator>();
    c.set(a);
    EXPECT_TRUE(c.shows(PoseFor(a, 0.1))) << c.name;
    a.set_enabled(false);  // a disabled animator does not play
    EXPECT_TRUE(PoseFor(a, 0.1).IsIdle()) << c.name;
  }
}

TEST_F(PoseTest, TheWalkBobsOverTimeAtTheAnimatorsSpeed) {
  animator.SetBool("IsMove", true);
  // The two moments must fall at different heights of the bob for the comparison to mean anything.
  const float a = PoseFor(animator, 0.10).offset.y, b = PoseFor(animator, 0.30).offset.y;
  EXPECT_NE(a, b);
  EXPECT_GE(std::min(a, b), 0);
  EXPECT_LE(std::max(a, b), 0.1f);
  animator.speed = 0;  // frozen
  // The walk is still switched on; with speed 0 the passing time must no longer change the offset.
  EXPECT_EQ(PoseFor(animator, 0.10).offset, PoseFor(animator, 0.30).offset);
}

}  // namespace
}  // namespace dz::desktop
