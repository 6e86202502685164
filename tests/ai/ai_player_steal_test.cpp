// A rival's theft through the components as the game drives them: the walk to the slot, the
// probe taking the DeduzIzo, the carry home and the delivery, and a hit on the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

class AIPlayerStealTest : public RivalTest {
 protected:
  EconomyScene& Ready() { return RivalTest::Ready(3); }
  // A rival of the rival base sent to rob slot `slot` of the player's base.
  Rival Thief(int slot) {
    Rival r = AddRival(*scene->rival.base, scene->home.SlotPosition(slot) + Vec3{8, 0, 8});
    r.ai->nextDoorCheckAt = 1e9f;
    r.ai->nextStealConsiderAt = 1e9f;  // no decisions of its own
    r.wallet->money = 0;
    scene->Step(2);
    r.ai->StartSteal(scene->home.base, scene->home.slots[slot]);
    return r;
  }
  static std::vector<std::string> Ids(EconomyScene& s) { return s.inventory->CurrentIds(); }
};

TEST_F(AIPlayerStealTest, RivalTakesFromThePlayersBaseAndDeliversIntoItsFirstFreeSlot) {
  EconomyScene& s = Ready();
  DeduzIzoController& zorbo = s.PlaceInSlot(s.home, 0, "Zorbo");
  s.PlaceInSlot(s.rival, 0, "Pip");  // the rival base's first slot is taken
  ASSERT_EQ(Ids(s), std::vector<std::string>{"Zorbo"});
  Rival r = Thief(0);
  ASSERT_TRUE(RunUntilState(r, State::CarryStolen, 10));
  EXPECT_TRUE(r.ai->isCarryingStolen);
  EXPECT_EQ(r.probe->DeduzIzoPicked.get(), &zorbo);
  EXPECT_EQ(zorbo.transform().parent(), r.hands);
  EXPECT_FALSE(s.home.slots[0]->isOccupied);
  EXPECT_TRUE(Ids(s).empty());
  EXPECT_EQ(s.Notice(), " SOMEONE IS STEALING YOUR DEDUZIZO");
  EXPECT_EQ(r.ai->animator->GetFloat("Blend_Move_ID"), 1);

  ASSERT_TRUE(s.RunUntil([&] { return s.rival.slots[1]->assignedDeduzIzo.get() == &zorbo; }, 20));
  EXPECT_FALSE(r.probe->HasPicked);
  EXPECT_TRUE(RunUntilState(r, State::Idle, 2) || r.ai->state == State::Patrol);
  EXPECT_FALSE(r.ai->isCarryingStolen);
  EXPECT_EQ(r.ai->animator->GetFloat("Blend_Move_ID"), 0);
}

TEST_F(AIPlayerStealTest, FullHomeBaseLeavesTheLootInTheHands) {
  EconomyScene& s = Ready();
  DeduzIzoController& zorbo = s.PlaceInSlot(s.home, 0, "Zorbo");
  for (int i = 0; i < 3; ++i) s.PlaceInSlot(s.rival, i, "Pip");
  Rival r = Thief(0);
  ASSERT_TRUE(RunUntilState(r, State::CarryStolen, 10));
  ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::CarryStolen; }, 20));
  EXPECT_TRUE(r.probe->HasPicked);
  EXPECT_EQ(r.probe->DeduzIzoPicked.get(), &zorbo);
  EXPECT_EQ(s.rival.base->OccupiedSlotCount(), 3);
}

TEST_F(AIPlayerStealTest, RivalWalkingPastItsOwnSlotsLeavesThemAlone) {
  EconomyScene& s = Ready();
  DeduzIzoController& own = s.PlaceInSlot(s.rival, 0, "Pip");
  s.PlaceInSlot(s.home, 0, "Zorbo");
  Rival r = Thief(0);
  Place(*r.object, s.rival.SlotPosition(0));  // starts among its own slots
  s.Step(2);
  EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &own);
  EXPECT_FALSE(r.probe->HasPicked);
  EXPECT_TRUE(RunUntilState(r, State::CarryStolen, 15));
  EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &own);
}

TEST_F(AIPlayerStealTest, RivalsProbeTakesNothingOutsideItsStealState) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Zorbo");
  Rival r = Thief(0);
  r.ai->state = State::Patrol;
  r.ai->patrolCenter = Ref<Transform>(&s.home.slots[0]->transform());
  r.ai->patrolRadius = 0.5f;
  s.RunFor(5);
  EXPECT_TRUE(s.home.slots[0]->isOccupied);
  EXPECT_FALSE(r.probe->HasPicked);
}

// Where a hit sends the loot: its own slot when free, else the robbed base's first free
// slot (saved again on the player's base), else it stays in the hands.
enum class Then { SourceFree, SourceTaken, BaseFull };

class HitWhileCarryingTest : public AIPlayerStealTest, public ::testing::WithParamInterface<Then> {};

TEST_P(HitWhileCarryingTest, ReturnsTheLootWhereThereIsRoom) {
  const Then then = GetParam();
  EconomyScene& s = Ready();
  DeduzIzoController& zorbo = s.PlaceInSlot(s.home, 1, "Zorbo");
  Rival r = Thief(1);
  ASSERT_TRUE(RunUntilState(r, State::CarryStolen, 10));
  if (then != Then::SourceFree) s.PlaceInSlot(s.home, 1, "Pip");
  if (then == Then::BaseFull) s.PlaceInSlot(s.home, 0, "Pip");
  r.ai->ApplyHit(10, r.Position() + Vec3{1, 0, 0}, 1);
  EXPECT_FALSE(r.ai->isCarryingStolen);
  EXPECT_EQ(r.ai->prevState, State::Patrol);

  const int expectedSlot = then == Then::SourceFree ? 1 : then == Then::SourceTaken ? 0 : -1;
  const std::vector<std::string> ids = Ids(s);
  if (expectedSlot >= 0) {
    EXPECT_EQ(s.home.slots[expectedSlot]->assignedDeduzIzo.get(), &zorbo);
    EXPECT_FALSE(r.probe->HasPicked);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "Zorbo"), 1);
  } else {
    EXPECT_EQ(r.probe->DeduzIzoPicked.get(), &zorbo);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "Zorbo"), 0);
  }
  ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::HitReact; }, 1.5));
  EXPECT_EQ(r.ai->state, State::Patrol);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitWhileCarryingTest,
                         ::testing::Values(Then::SourceFree, Then::SourceTaken, Then::BaseFull));

}  // namespace
}  // namespace dz::test
