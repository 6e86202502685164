/*
 * Checks two locks on a base's door: a 60-second one, begun by the scene's start or by the owner
 * on the free stand, and a 120-second rewarded one that takes over from it. The start lock counts
 * in real time, the rewarded one in game time. Tests build a scene with two bases, move the player
 * or the rival probe onto a stand, run the clock, and read the lock flag, the door and the labels.
 */
#include <gtest/gtest.h>

#include "economy/base_lock_trigger.h"
#include "economy/base_manager.h"
#include "economy/economy_scene.h"
#include "platform/core/time.h"

namespace dz {
namespace {

using test::EconomyOptions;
using test::EconomyScene;
using test::QuietRoad;

class BaseDoorTest : public test::EconomyTest {
 protected:
  // The time scale is static, so a test that ends while paused would otherwise leave the next one
  // frozen.
  void TearDown() override { Time::set_timeScale(1); }
  static Vec3 At(const BaseLockTrigger* stand) { return stand->transform().position(); }
};

TEST_F(BaseDoorTest, TheStartLockCountsDownOnRealTimeAlsoWhilePaused) {
  EconomyScene& s = Build(QuietRoad());  // the door locked at the first frame
  BaseManager& home = *s.home.base;
  EXPECT_TRUE(home.isLocked);
  EXPECT_TRUE(s.home.door->activeSelf());
  Time::set_timeScale(0);
  struct Case {
    double at;  // seconds since the lock
    const char* label;
  };
  const Case cases[] = {
      {0.5, "60 S"}, {1.5, "59 S"}, {30.5, "30 S"}, {59.5, "1 S"}, {60.5, "LOCK: 1 MIN"},
  };
  // Build has already run two frames, as the game-time check at the end confirms, so the lock is
  // dated two frames back. Sampling on the half second keeps clear of the ticks: at 30.5 s, 30
  // whole seconds are gone and 30 remain.
  const double locked = Time::unscaledTime() - 2 * EconomyScene::kFrame;
  for (const Case& c : cases) {
    s.RunFor(locked + c.at - Time::unscaledTime());
    EXPECT_EQ(s.home.countdown->text, c.label) << c.at;
    EXPECT_EQ(home.isLocked, c.at < 60) << c.at;
  }
  EXPECT_FALSE(s.home.door->activeSelf());
  EXPECT_FALSE(s.rival.base->isLocked);                               // every base ran its own
  EXPECT_NEAR(Time::timeAsDouble(), 2 * EconomyScene::kFrame, 1e-6);  // no game time passed
}

TEST_F(BaseDoorTest, TheFreeStandAnswersOnlyItsOwnBasesOwnerAndOnlyWhileOpen) {
  EconomyScene& s = Build(QuietRoad());
  BaseManager& home = *s.home.base;
  BaseManager& rival = *s.rival.base;
  s.RunFor(5);
  // About 55 at this point; a lock started afresh would put it back to 60 and fail the check
  // below.
  const int left = home._remaining;
  s.Move(s.player, At(s.home.freeStand));  // locked already: the countdown goes on
  EXPECT_LE(home._remaining, left);
  s.Park(s.player);

  s.RunFor(60);
  ASSERT_FALSE(home.isLocked);
  ASSERT_FALSE(rival.isLocked);
  s.Move(s.rivalProbe, At(s.home.freeStand));
  s.Park(s.rivalProbe);
  s.Move(s.player, At(s.rival.freeStand));
  s.Park(s.player);
  EXPECT_FALSE(home.isLocked);
  EXPECT_FALSE(rival.isLocked);

  s.Move(s.player, At(s.home.freeStand));
  EXPECT_TRUE(home.isLocked);
  EXPECT_TRUE(s.home.door->activeSelf());
  EXPECT_EQ(s.home.countdown->text, "60 S");
  s.Move(s.rivalProbe, At(s.rival.freeStand));
  EXPECT_TRUE(rival.isLocked);
  EXPECT_EQ(s.rival.countdown->text, "60 S");
}

TEST_F(BaseDoorTest, TheRewardedLockRunsOnGameTimeAndOpensTheDoor121SecondsLater) {
  EconomyScene& s = Build(QuietRoad());
  BaseManager& home = *s.home.base;
  BaseLockTrigger& stand = *s.home.rewardedStand;
  s.RunFor(5);  // during the start lock: the rewarded lock takes over
  s.Move(s.player, At(&stand));
  s.Park(s.player);
  EXPECT_TRUE(stand.IsLocked);
  EXPECT_TRUE(home.isLocked);
  EXPECT_TRUE(s.home.door->activeSelf());
  EXPECT_FALSE(s.home.freeStand->gameObject().activeSelf());
  EXPECT_EQ(s.home.countdown->text, "LOCK: 1 MIN");
  EXPECT_EQ(s.home.rewardedLabel->text, "120 S");

  Time::set_timeScale(0);
  // The start lock had about 55 s left, so had it still been running in real time, these 100 s
  // would have opened the door.
  s.RunFor(100);  // paused: neither the lock nor the stopped start countdown moves
  EXPECT_EQ(s.home.rewardedLabel->text, "120 S");
  EXPECT_TRUE(home.isLocked);
  Time::set_timeScale(1);

  s.RunFor(1);
  EXPECT_EQ(s.home.rewardedLabel->text, "119 S");
  s.RunFor(119);
  EXPECT_EQ(s.home.rewardedLabel->text, "0 S");
  // The label reaches zero after 120 s, but the door opens one tick later, at 121 s.
  EXPECT_TRUE(home.isLocked);
  s.RunFor(1);
  EXPECT_FALSE(home.isLocked);
  EXPECT_FALSE(stand.IsLocked);
  EXPECT_FALSE(s.home.door->activeSelf());
  EXPECT_TRUE(s.home.freeStand->gameObject().activeSelf());
  EXPECT_TRUE(s.home.advertStand->activeSelf());
  EXPECT_FALSE(stand.gameObject().activeSelf());
}

}  // namespace
}  // namespace dz
