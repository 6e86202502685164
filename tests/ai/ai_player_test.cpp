// The rival's decision step: buying against its wallet and reserve, buying before stealing,
// the steal gates and cooldowns, the choice of a base to rob.
#include "ai/ai_player.h"

#include <gtest/gtest.h>

#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

using AIPlayerTest = RivalTest;

TEST_F(AIPlayerTest, TargetsOnlyWhatTheWalletPaysAboveItsReserve) {
  EconomyScene& s = Ready();
  Rival r = AddRival(*s.rival.base, {0, 0, 10});
  r.ai->enableStealing = false;
  DeduzIzoController& pip = RoamingAt("Pip", {3, 0, 10});  // 100$
  for (auto [money, buys] : {std::pair{150, true}, std::pair{149, false}}) {
    r.wallet->money = money;
    r.ai->state = State::Patrol;
    r.ai->target.reset();
    r.ai->DecideNextAction_Neutral();
    EXPECT_EQ(r.ai->state == State::GoingToBuy, buys) << money;
    EXPECT_EQ(r.ai->target.get() == &pip, buys) << money;
  }
}

TEST_F(AIPlayerTest, BuysWhenTheDeduzIzoIsAsNearAsTheSlotAndStealsWhenTheSlotIsNearer) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Zorbo");
  const Vec3 slot = s.home.SlotPosition(0);
  const Vec3 at = slot + Vec3{0, 0, 6};
  for (auto [extra, expected] : {std::pair{0.0f, State::GoingToBuy}, std::pair{0.5f, State::Steal}}) {
    Rival r = AddRival(*s.rival.base, at);
    r.ai->useStealCooldown = false;
    DeduzIzoController& pip = RoamingAt("Pip", at + Vec3{6 + extra, 0, 0});  // as far as the slot, or farther
    r.ai->state = State::Patrol;
    r.ai->DecideNextAction_Neutral();
    EXPECT_EQ(r.ai->state, expected) << extra;
    r.object->SetActive(false);
    pip.ReturnToPool();
  }
}

TEST_F(AIPlayerTest, FirstTheftIsConsideredFiveToNineSecondsAfterCreation) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Zorbo");
  const float created = Now();
  Rival r = AddRival(*s.rival.base, {-14, 0, 14});
  r.ai->patrolIdleEnabled = false;
  r.ai->nextDoorCheckAt = 1e9f;
  EXPECT_GE(r.ai->nextStealConsiderAt - created, 5.0f);
  EXPECT_LE(r.ai->nextStealConsiderAt - created, 9.0f);
  ASSERT_TRUE(RunUntilState(r, State::Steal, 12));
  const float started = Now();
  EXPECT_GE(started - created, 5.0f);
  EXPECT_NEAR(r.ai->nextStealAllowedAt, started + 12, 0.05f);
  EXPECT_EQ(r.ai->CurrentStealSlot.get(), s.home.slots[0]);

  // The robbed base locks during the walk: the next theft waits 6 s from the abort.
  s.home.base->LockBaseDoor();
  ASSERT_TRUE(RunUntilState(r, State::Patrol, 1));
  EXPECT_NEAR(r.ai->nextStealAllowedAt, Now() + 6, 0.05f);
  EXPECT_EQ(r.ai->CurrentStealSlot.get(), nullptr);
}

TEST_F(AIPlayerTest, StealIsRolledOnlyWhenBothGatesHavePassed) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Zorbo");
  Rival r = AddRival(*s.rival.base, {-14, 0, 14});
  struct Case {
    float allowedIn, considerIn;  // seconds from now
    bool steals;
  } cases[] = {{1, -1, false}, {-1, 1, false}, {-1, -1, true}, {0, 0, true}};
  for (const Case& c : cases) {
    r.ai->state = State::Patrol;
    r.ai->nextStealAllowedAt = Now() + c.allowedIn;
    r.ai->nextStealConsiderAt = Now() + c.considerIn;
    const float considerBefore = r.ai->nextStealConsiderAt;
    r.ai->DecideNextAction_Neutral();
    EXPECT_EQ(r.ai->state == State::Steal, c.steals) << c.allowedIn << " " << c.considerIn;
    // A consideration, and only one, rolls the next one 5 to 9 s ahead.
    if (c.steals) {
      EXPECT_GE(r.ai->nextStealConsiderAt, Now() + 5);
      EXPECT_LE(r.ai->nextStealConsiderAt, Now() + 9);
    } else {
      EXPECT_EQ(r.ai->nextStealConsiderAt, considerBefore);
    }
  }
}

TEST_F(AIPlayerTest, ChoosesTheNearestOpenBaseWithAnOccupiedSlotOnAnUnlockedFloor) {
  EconomyScene& s = Ready();
  // The rival's own base is a third one, so both bases of the level are others'.
  GameObject& ownObject = s.engine().CreateObject("OwnBase");
  auto& own = ownObject.AddComponent<BaseManager>();
  Rival r = AddRival(own, {10, 0, 0});  // nearer the rival base at x = 14
  r.ai->allBases = {Ref<BaseManager>(s.home.base), Ref<BaseManager>(s.rival.base),
                    Ref<BaseManager>(&own)};
  auto choice = [&] {
    BaseManager* base = nullptr;
    BaseSlot* slot = nullptr;
    r.ai->TryFindStealTarget(base, slot);
    return std::pair{base, slot};
  };

  EXPECT_EQ(choice().first, nullptr);  // nothing to take anywhere
  s.PlaceInSlot(s.home, 2, "Pip");     // on the player's locked upper floor
  EXPECT_EQ(choice().first, nullptr);
  s.PlaceInSlot(s.home, 1, "Pip");
  s.PlaceInSlot(s.rival, 0, "Pip");
  EXPECT_EQ(choice(), std::pair(s.rival.base, s.rival.slots[0]));
  r.ai->prioritizePlayerBase = true;
  EXPECT_EQ(choice(), std::pair(s.home.base, s.home.slots[1]));
  s.home.base->LockBaseDoor();
  EXPECT_EQ(choice().first, s.rival.base);  // a locked base is never a target
  s.rival.base->LockBaseDoor();
  EXPECT_EQ(choice().first, nullptr);
  r.ai->enableStealing = false;
  s.rival.base->UnlockNow();
  EXPECT_EQ(choice().first, nullptr);
}

TEST_F(AIPlayerTest, WalksToBuyAndTheDeduzIzoGoesToItsBaseForItsPrice) {
  EconomyScene& s = Ready();
  Rival r = AddRival(*s.rival.base, {0, 0, 10});
  r.ai->enableStealing = false;
  r.ai->nextDoorCheckAt = 1e9f;
  r.wallet->money = 400;
  DeduzIzoController& zorbo = RoamingAt("Zorbo", {5, 0, 12});  // 250$
  r.ai->state = State::Patrol;
  r.ai->DecideNextAction_Neutral();
  ASSERT_TRUE(s.RunUntil([&] { return !r.ai->target; }, 10));
  EXPECT_EQ(r.wallet->money, 150);
  EXPECT_TRUE(s.RunUntil([&] { return s.rival.slots[0]->assignedDeduzIzo.get() == &zorbo; }, 20));
}

TEST_F(AIPlayerTest, DoorCheckCollectsTheBaseIntoTheWalletOnlyWhileTheDoorIsOpen) {
  EconomyScene& s = Ready();
  s.rival.slots[0]->generatedMoney = 300;
  Rival r = AddRival(*s.rival.base, s.rival.freeStand->transform().position() + Vec3{0, 0, 10});
  r.ai->enableStealing = false;
  r.ai->doorCheckArrivalDistance = 2.5f;  // as the game's rivals: before the stand is touched
  r.ai->state = State::Patrol;
  r.ai->TryStartDoorCheck();
  ASSERT_EQ(r.ai->state, State::InspectDoor);
  ASSERT_TRUE(RunUntilState(r, State::Patrol, 10));
  EXPECT_EQ(r.wallet->money, 800);
  EXPECT_EQ(s.rival.slots[0]->generatedMoney, 0);

  s.rival.base->LockBaseDoor();  // a locked door: only the next check is scheduled
  r.ai->TryStartDoorCheck();
  EXPECT_EQ(r.ai->state, State::Patrol);
  EXPECT_GT(r.ai->nextDoorCheckAt, Now() + 7.9f);
}

// A make-room sale in the rival's own base pays the rival's wallet, not the player.
TEST_F(AIPlayerTest, AMakeRoomSaleInItsBasePaysItsWallet) {
  EconomyOptions o = QuietRoad();
  o.rival.replaceExisting = true;
  EconomyScene& s = Build(o);
  Rival r = AddRival(*s.rival.base, s.rival.base->transform().position() + Vec3{0, 0, -10});
  for (int i = 0; i < 3; ++i) s.PlaceInSlot(s.rival, i, i == 1 ? "Tralala" : "Zorbo");
  s.SetCash(1000);
  r.wallet->money = 500;
  DeduzIzoController& brr = s.SpawnOnRoad("Brr");
  s.Step();
  int aiCash = 5000;  // what the purchase pays from
  ASSERT_TRUE(brr.TryBuyForAI(s.rival.base, aiCash));
  EXPECT_EQ(r.wallet->money, 500 + 37);  // half of Tralala's 75
  EXPECT_EQ(s.Cash(), 1000);
}

}  // namespace
}  // namespace dz::test
