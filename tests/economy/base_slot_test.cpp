/*
 * Walks probe objects through a built economy scene and checks what picking, placing, selling and
 * stealing leave behind. Moving a probe into a slot or a collection point triggers the
 * interaction, pressing a button carries it out, and the results are read back from the hands, the
 * slots, the cash, the notices and the saved ids. The DetectionHandler ties the steps together, as
 * it holds the carried object and the slot it came from. Tests begin with Ready and park the
 * player between visits, so that each new visit counts as an entry.
 */
#include "economy/base_slot.h"

#include <gtest/gtest.h>

#include "economy/economy_scene.h"
#include "economy/slot_trigger.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using test::EconomyOptions;
using test::EconomyScene;
using test::QuietRoad;

// What a base's theft alarm told its guards.
struct Alarms {
  std::vector<std::pair<Transform*, float>> raised;
  void Listen(BaseManager& base) {
    // The listener writes into this very object, so it has to stay alive and in place while the
    // base may still raise the alarm.
    base.OnSteal.Add(
        [this](Transform* thief, float seconds) { raised.emplace_back(thief, seconds); });
  }
};

class BaseSlotTest : public test::EconomyTest {
 protected:
  // A started scene whose restore window is over, so placements in the player's base save.
  EconomyScene& Ready() {
    EconomyScene& s = Build(QuietRoad());
    // Until the restore is over the inventory ignores additions, and later checks of Ids would
    // miss what the test placed.
    s.RunFor(3);
    return s;
  }
  static std::vector<std::string> Ids(EconomyScene& s) { return s.inventory->CurrentIds(); }
  // The four fields form one state. Clearing only some of them would leave a handler that carries
  // nothing yet still counts as picking or stealing.
  static void ExpectEmptyHands(const DetectionHandler& h) {
    EXPECT_FALSE(h.HasPicked);
    EXPECT_FALSE(h.IsStealing);
    EXPECT_FALSE(h.DeduzIzoPicked);
    EXPECT_FALSE(h.Slot_Picked);
  }
};

TEST_F(BaseSlotTest, PickingFromAnOwnSlotCarriesItAndPlacingPutsItDownElsewhere) {
  EconomyScene& s = Ready();
  DeduzIzoController& pip = s.PlaceInSlot(s.home, 0, "Pip");
  s.PlaceInSlot(s.home, 1, "Zorbo");
  // Slots 0 and 1 are the floor that is open from the start. Slot 2 lies above it and needs this
  // call before it can take the carried one.
  s.home.base->UnlockNextFloor();
  DetectionHandler& hands = *s.player.handler;

  s.Move(s.player, s.home.SlotPosition(0));
  EXPECT_TRUE(s.Shown(s.pick));
  EXPECT_FALSE(s.Shown(s.steal));
  ASSERT_TRUE(s.Press(s.pick));
  EXPECT_TRUE(hands.HasPicked);
  EXPECT_FALSE(hands.IsStealing);
  EXPECT_EQ(hands.DeduzIzoPicked.get(), &pip);
  // The source slot is remembered although it is already empty: a sale settles through it, and a
  // theft that finds no room at home returns to it.
  EXPECT_EQ(hands.Slot_Picked.get(), s.home.slots[0]);
  EXPECT_TRUE(pip.IsIn<DeduzIzoPickedState>());
  EXPECT_EQ(pip.transform().parent(), s.player.hands);
  EXPECT_FALSE(s.home.slots[0]->isOccupied);
  EXPECT_EQ(Ids(s), (std::vector<std::string>{"Zorbo"}));
  EXPECT_FALSE(s.Shown(s.pick));
  EXPECT_TRUE(s.Shown(s.sell));

  s.Park(s.player);
  s.Move(s.player, s.home.SlotPosition(1));  // occupied, and the hands are full
  EXPECT_FALSE(s.Shown(s.pick));
  EXPECT_FALSE(s.Shown(s.place));
  s.Park(s.player);

  s.Move(s.player, s.home.SlotPosition(2));  // the second floor, unlocked
  EXPECT_FALSE(s.Shown(s.steal));
  ASSERT_TRUE(s.Press(s.place));
  BaseSlot& upstairs = *s.home.slots[2];
  EXPECT_EQ(upstairs.assignedDeduzIzo.get(), &pip);
  EXPECT_EQ(pip.transform().parent(), upstairs.PlacementPoint.get());
  EXPECT_TRUE(pip.IsIn<DeduzIzoPickedState>());  // a carried one keeps its state in the slot
  ExpectEmptyHands(hands);
  // Picking up removed Pip from the list and placing appended it again, so the order follows the
  // placements and not the slot numbers.
  EXPECT_EQ(Ids(s), (std::vector<std::string>{"Zorbo", "Pip"}));
  EXPECT_FALSE(s.Shown(s.place));
  EXPECT_FALSE(s.Shown(s.sell));
  // Stepping out and back in makes a fresh entry, which is what brings up the offer to pick.
  s.Park(s.player);
  s.Move(s.player, s.home.SlotPosition(2));
  EXPECT_TRUE(s.Shown(s.pick));
}

TEST_F(BaseSlotTest, PlaceRefusesASlotThatWasFilledWhileTheOfferWasUp) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Zorbo");
  DeduzIzoController& pip = s.PlaceInSlot(s.home, 1, "Pip");
  s.Move(s.player, s.home.SlotPosition(1));
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  s.Move(s.player, s.home.SlotPosition(1));
  ASSERT_TRUE(s.Shown(s.place));
  DeduzIzoController& lirili = s.PlaceInSlot(s.home, 1, "Lirili");  // a purchase arrives
  // The result of the press is left unchecked. What matters is that neither object is lost: the
  // slot keeps the new one and the hands keep theirs.
  s.Press(s.place);
  EXPECT_EQ(s.home.slots[1]->assignedDeduzIzo.get(), &lirili);
  EXPECT_EQ(s.player.handler->DeduzIzoPicked.get(), &pip);  // still in the hands
  EXPECT_EQ(pip.transform().parent(), s.player.hands);
  EXPECT_EQ(Ids(s), (std::vector<std::string>{"Zorbo", "Lirili"}));
}

TEST_F(BaseSlotTest, SellingACarriedOnePaysHalfAndSendsItBackToTheRoadsPool) {
  EconomyScene& s = Ready();
  DeduzIzoController& zorbo = s.PlaceInSlot(s.home, 0, "Zorbo");
  s.SetCash(0);
  s.Move(s.player, s.home.SlotPosition(0));
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  ASSERT_TRUE(s.Press(s.sell));
  // Zorbo costs 250, so half is 125, and starting from 0 makes the balance equal to the payout.
  EXPECT_EQ(s.Cash(), 125);
  EXPECT_EQ(s.hub->DeduzIzoSoldCount, 1);
  ExpectEmptyHands(*s.player.handler);
  EXPECT_FALSE(s.Shown(s.sell));
  EXPECT_FALSE(zorbo.gameObject().activeSelf());
  EXPECT_EQ(zorbo.transform().parent(), &s.spawner->transform());
  EXPECT_TRUE(Ids(s).empty());

  // The same object walks the road again from its start (after the one still pooled from
  // the prewarm).
  ASSERT_EQ(s.pool->PooledCount(*s.templates["Zorbo"]), 2);
  // The result is dropped on purpose. Two are pooled and the sold one went in last, so only the
  // second request reaches it.
  s.spawner->GetDeduzIzoByID("Zorbo");
  GameObject* again = s.spawner->GetDeduzIzoByID("Zorbo");
  ASSERT_EQ(again, &zorbo.gameObject());
  zorbo.Initialize(s.spawner, s.templates["Zorbo"], s.pool, s.roadEnd);
  s.RunFor(1);
  EXPECT_TRUE(zorbo.IsRoaming());
  EXPECT_TRUE(zorbo.agent->isOnNavMesh());
  const float walked =
      test::HorizontalDistance(zorbo.transform().position(), s.roadStart->position());
  // Within one second it must have left the start, but not by far. A larger distance would mean it
  // set off from somewhere else, such as the place where it was sold.
  EXPECT_GT(walked, 1);
  EXPECT_LT(walked, 4);
}

TEST_F(BaseSlotTest, MoneyStaysInAnEmptiedSlotUntilCollected) {
  EconomyScene& s = Ready();
  BaseSlot& slot = *s.home.slots[0];
  s.PlaceInSlot(s.home, 0, "Pip");
  // Pip earns 10 a second, so 20 is reached after two payments, and the limit of 2.1 seconds
  // leaves a little slack.
  ASSERT_TRUE(s.RunUntil([&] { return slot.generatedMoney == 20; }, 2.1));
  s.SetCash(0);
  s.Move(s.player, s.home.SlotPosition(0));  // walking in collects
  EXPECT_EQ(s.Cash(), 20);
  EXPECT_EQ(slot.generatedMoney, 0);
  EXPECT_TRUE(slot.CollectParticle->activeSelf());
  // Collecting happens on entry. The player has not left the slot, so the next 10 stays there
  // instead of going to the cash.
  ASSERT_TRUE(s.RunUntil([&] { return slot.generatedMoney == 10; }, 1.1));  // standing still
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  // Two seconds would add 20 if an empty slot still earned, and they also give the collect effect
  // time to end.
  s.RunFor(2);
  EXPECT_FALSE(slot.CollectParticle->activeSelf());
  EXPECT_EQ(slot.generatedMoney, 10);  // kept, not growing
  EXPECT_FALSE(slot.GeneratedMoney_Txt->gameObject().activeSelf());
  s.Move(s.player, s.home.SlotPosition(0));
  // The 20 from the first visit plus the 10 kept in the slot. Entering collects even though
  // nothing stands there.
  EXPECT_EQ(s.Cash(), 30);
  EXPECT_EQ(slot.generatedMoney, 0);
}

TEST_F(BaseSlotTest, ASaleThroughTheSourceSlotLeavesANewcomerThere) {
  EconomyScene& s = Ready();
  BaseSlot& slot = *s.home.slots[0];
  DeduzIzoController& pip = s.PlaceInSlot(s.home, 0, "Pip");
  s.Move(s.player, s.home.SlotPosition(0));
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  DeduzIzoController& lirili = s.PlaceInSlot(s.home, 0, "Lirili");  // the first free slot
  slot.generatedMoney = 40;
  s.SetCash(0);
  ASSERT_TRUE(s.Press(s.sell));
  // Pip costs 100 and pays 50. Were the slot's 40 paid out as well, this would be 90.
  EXPECT_EQ(s.Cash(), 50);
  EXPECT_FALSE(pip.gameObject().activeSelf());
  EXPECT_TRUE(slot.isOccupied);
  EXPECT_EQ(slot.assignedDeduzIzo.get(), &lirili);
  EXPECT_EQ(slot.generatedMoney, 0);  // a sale through a slot costs its money
  EXPECT_EQ(Ids(s), (std::vector<std::string>{"Lirili"}));
}

// The parameter says whether the player's base is full. The theft runs the same way up to the
// collection point, where the two outcomes part.
class BaseSlotStealTest : public BaseSlotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BaseSlotStealTest, StealingFromARivalAlarmsThatBaseAndBringsTheDeduzIzoHome) {
  const bool homeFull = GetParam();
  EconomyScene& s = Ready();
  if (homeFull) {
    s.PlaceInSlot(s.home, 0, "Pip");
    s.PlaceInSlot(s.home, 1, "Pip");
  }
  DeduzIzoController& zorbo = s.PlaceInSlot(s.rival, 0, "Zorbo");
  // This amount would show up in the player's cash if entering a foreign slot collected it, and
  // the theft must leave it untouched.
  s.rival.slots[0]->generatedMoney = 40;
  Alarms homeAlarms, rivalAlarms;
  homeAlarms.Listen(*s.home.base);
  rivalAlarms.Listen(*s.rival.base);
  s.SetCash(0);

  s.Move(s.player, s.rival.SlotPosition(0));
  EXPECT_EQ(s.Cash(), 0);  // a foreign slot's money is not the player's
  EXPECT_FALSE(s.Shown(s.pick));
  LogCapture log;
  ASSERT_TRUE(s.Press(s.steal));
  DetectionHandler& hands = *s.player.handler;
  EXPECT_TRUE(hands.IsStealing);
  EXPECT_EQ(hands.DeduzIzoPicked.get(), &zorbo);
  EXPECT_EQ(zorbo.transform().parent(), s.player.hands);
  EXPECT_FALSE(s.Shown(s.sell));
  EXPECT_FALSE(s.Shown(s.steal));
  ASSERT_EQ(rivalAlarms.raised.size(), 1u);
  // The alarm carries the transform of the thief's root object, not of its hands or of what was
  // stolen, so listeners get the one to chase.
  EXPECT_EQ(rivalAlarms.raised[0], std::make_pair(&s.player.object->transform(), 5.0f));
  EXPECT_TRUE(homeAlarms.raised.empty());
  EXPECT_EQ(s.Notice(), "");  // only the player's own base alerts the player
  EXPECT_TRUE(log.Contains("[BaseManager] Theft detected! Alerting all guards for 5s."));
  s.Park(s.player);
  EXPECT_EQ(s.rival.slots[0]->generatedMoney, 40);

  // Arriving here settles the theft. The hands end up empty in both cases, and only a theft that
  // found a free slot at home is counted.
  s.Move(s.player, s.home.collectionPoint->transform().position());
  ExpectEmptyHands(hands);
  if (homeFull) {
    EXPECT_EQ(s.Notice(), "NOT ENOUGH SPACE IN YOUR BASE");
    EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &zorbo);  // put back
    EXPECT_EQ(zorbo.transform().parent(), s.rival.slots[0]->PlacementPoint.get());
    EXPECT_EQ(s.hub->DeduzIzoStolenCount, 0);
    EXPECT_EQ(Ids(s), (std::vector<std::string>{"Pip", "Pip"}));
  } else {
    EXPECT_EQ(s.home.slots[0]->assignedDeduzIzo.get(), &zorbo);
    EXPECT_FALSE(s.rival.slots[0]->isOccupied);
    EXPECT_EQ(s.hub->DeduzIzoStolenCount, 1);
    EXPECT_EQ(Ids(s), (std::vector<std::string>{"Zorbo"}));
  }
}

INSTANTIATE_TEST_SUITE_P(HomeFull, BaseSlotStealTest, ::testing::Bool());

// Home is full, and the robbed slot has taken a newcomer meanwhile: the stolen one goes to
// the robbed base's first free slot; with none free it stays in the hands.
TEST_F(BaseSlotTest, AStolenOneGoesBackBesideANewcomerOrStaysInTheHands) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Pip");
  s.PlaceInSlot(s.home, 1, "Pip");
  DeduzIzoController& zorbo = s.PlaceInSlot(s.rival, 0, "Zorbo");
  DetectionHandler& hands = *s.player.handler;
  s.Move(s.player, s.rival.SlotPosition(0));
  ASSERT_TRUE(s.Press(s.steal));
  s.Park(s.player);
  // The theft emptied slot 0, so the newcomer fits there. The return must then pass over the
  // remembered slot and take slot 1.
  DeduzIzoController& newcomer = s.PlaceInSlot(s.rival, 0, "Lirili");

  s.Move(s.player, s.home.collectionPoint->transform().position());
  ExpectEmptyHands(hands);
  EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &newcomer);
  EXPECT_EQ(s.rival.slots[1]->assignedDeduzIzo.get(), &zorbo);

  s.Park(s.player);
  s.Move(s.player, s.rival.SlotPosition(1));
  ASSERT_TRUE(s.Press(s.steal));
  s.Park(s.player);
  // Slot 0 still holds the newcomer and slot 1 was emptied by the second theft, so filling from 1
  // leaves the robbed base without a free slot.
  for (int i = 1; i < static_cast<int>(s.rival.slots.size()); ++i) {
    s.PlaceInSlot(s.rival, i, "Lirili");
  }
  s.Move(s.player, s.home.collectionPoint->transform().position());
  EXPECT_TRUE(hands.HasPicked);
  EXPECT_EQ(hands.DeduzIzoPicked.get(), &zorbo);
}

TEST_F(BaseSlotTest, ARivalStealingFromThePlayerAlarmsThePlayersBaseOnly) {
  EconomyScene& s = Ready();
  DeduzIzoController& first = s.PlaceInSlot(s.home, 0, "Pip");
  s.PlaceInSlot(s.home, 1, "Pip");
  Alarms homeAlarms, rivalAlarms;
  homeAlarms.Listen(*s.home.base);
  rivalAlarms.Listen(*s.rival.base);
  DetectionHandler& thief = *s.rivalProbe.handler;
  // Calling the trigger directly lets the rival act on a chosen slot without moving its probe
  // there.
  auto trigger = [&](int slot) { return s.home.slots[slot]->GetComponent<SlotTrigger>(); };

  // With the floor open, slot 2 is refused because it is empty and not because it is locked.
  s.home.base->UnlockNextFloor();
  trigger(2)->OnAIEnter(s.rival.base, thief, nullptr);  // an empty slot: nothing to take
  EXPECT_FALSE(thief.HasPicked);

  trigger(0)->OnAIEnter(s.rival.base, thief, nullptr);
  EXPECT_TRUE(thief.HasPicked);
  EXPECT_TRUE(thief.IsStealing);
  EXPECT_EQ(thief.DeduzIzoPicked.get(), &first);
  EXPECT_EQ(thief.Slot_Picked.get(), s.home.slots[0]);
  EXPECT_EQ(first.transform().parent(), s.rivalProbe.hands);
  EXPECT_EQ(Ids(s), (std::vector<std::string>{"Pip"}));  // one of the two, once
  ASSERT_EQ(homeAlarms.raised.size(), 1u);
  EXPECT_EQ(homeAlarms.raised[0], std::make_pair(&s.rivalProbe.object->transform(), 5.0f));
  EXPECT_TRUE(rivalAlarms.raised.empty());
  EXPECT_EQ(s.Notice(), " SOMEONE IS STEALING YOUR DEDUZIZO");
  EXPECT_FALSE(s.Shown(s.sell));

  // The rival carries it into its own collection point.
  s.Move(s.rivalProbe, s.rival.collectionPoint->transform().position());
  EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &first);
  ExpectEmptyHands(thief);
  // The stolen Pip now stands in a rival's slot, which is not saved, so the list still holds just
  // the one left at home.
  EXPECT_EQ(Ids(s), (std::vector<std::string>{"Pip"}));
  s.Park(s.rivalProbe);

  // A player out of the game (its probe off) hears nothing.
  s.RunFor(3.1);
  // The first notice has to be gone by now, or the empty text expected at the end would prove
  // nothing about the second theft.
  ASSERT_EQ(s.Notice(), "");
  s.player.object->SetActive(false);
  trigger(1)->OnAIEnter(s.rival.base, thief, nullptr);
  EXPECT_TRUE(thief.HasPicked);
  // The alarm belongs to the base and is raised again. Only the notice depends on the player's
  // object being active.
  EXPECT_EQ(homeAlarms.raised.size(), 2u);
  EXPECT_EQ(s.Notice(), "");
}

}  // namespace
}  // namespace dz
