// GoingToBuy: the walk to a roaming DeduzIzo, the purchase on arrival at most once per
// cooldown, the rest afterwards, and a target that disappears on the way.
#include "ai/going_to_buy_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

using GoingToBuyStateTest = RivalTest;

TEST_F(GoingToBuyStateTest, EnteringNamesTheTargetAndThePlayerScanIsIgnoredOnTheWay) {
  Ready();
  Rival r = Guard({0, 0, 10});
  DeduzIzoController& pip = RoamingAt("Pip", {8, 0, 10});
  AddPlayer(r.Position() + Vec3{3, 0, 0});
  r.ai->buyingState().Enter(pip);
  EXPECT_EQ(r.ai->state, State::GoingToBuy);
  EXPECT_EQ(r.ai->target.get(), &pip);
  r.ai->ScanForPlayer();
  EXPECT_EQ(r.ai->state, State::GoingToBuy);
  EXPECT_EQ(r.ai->player.get(), nullptr);
}

TEST_F(GoingToBuyStateTest, ATargetGoneOnTheWayEndsTheWalkInAPause) {
  Ready();
  Rival r = Guard({0, 0, 10});
  DeduzIzoController& pip = RoamingAt("Pip", {8, 0, 10});
  r.ai->buyingState().Enter(pip);
  r.ai->target.reset();
  r.ai->buyingState().Tick();
  EXPECT_EQ(r.ai->state, State::Idle);
}

TEST_F(GoingToBuyStateTest, OnArrivalItBuysThenRestsAsIdleAfterBuySays) {
  for (bool idleAfterBuy : {true, false}) {
    EconomyScene& s = Ready();
    Rival r = Guard({0, 0, 10});
    r.ai->idleAfterBuy = idleAfterBuy;
    r.wallet->money = 500;
    DeduzIzoController& pip = RoamingAt("Pip", {4, 0, 10});  // 100$
    r.ai->buyingState().Enter(pip);
    ASSERT_TRUE(s.RunUntil([&] { return !r.ai->target; }, 10)) << idleAfterBuy;
    EXPECT_EQ(r.ai->state, idleAfterBuy ? State::Idle : State::Patrol);
    EXPECT_EQ(r.wallet->money, 400);
    EXPECT_EQ(r.ai->tally.purchases, 1);
  }
}

TEST_F(GoingToBuyStateTest, ASecondArrivalWithinTheCooldownBuysNothing) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->buyCooldown = 100;
  r.wallet->money = 500;
  DeduzIzoController& first = RoamingAt("Pip", {2, 0, 10});
  DeduzIzoController& second = RoamingAt("Pip", {-2, 0, 10});
  r.ai->buyingState().Enter(first);
  ASSERT_TRUE(s.RunUntil([&] { return !r.ai->target; }, 10));
  r.ai->buyingState().Enter(second);
  ASSERT_TRUE(s.RunUntil([&] { return !r.ai->target; }, 10));
  EXPECT_EQ(r.wallet->money, 400);
  EXPECT_EQ(r.ai->tally.purchases, 1);
  EXPECT_TRUE(second.IsRoaming());
}

TEST_F(GoingToBuyStateTest, AWalletShortOfThePriceOnArrivalBuysNothing) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.wallet->money = 50;  // the walk started richer
  DeduzIzoController& pip = RoamingAt("Pip", {3, 0, 10});
  r.ai->buyingState().Enter(pip);
  ASSERT_TRUE(s.RunUntil([&] { return !r.ai->target; }, 10));
  EXPECT_EQ(r.wallet->money, 50);
  EXPECT_EQ(r.ai->tally.purchases, 0);
  EXPECT_TRUE(pip.IsRoaming());
}

}  // namespace
}  // namespace dz::test
