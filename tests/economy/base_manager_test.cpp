#include "economy/base_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "economy/economy_scene.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/storage/storage.h"
#include "platform/core/time.h"

namespace dz {
namespace {

using test::EconomyOptions;
using test::EconomyScene;
using test::QuietRoad;

class BaseManagerTest : public test::EconomyTest {
 protected:
  static std::string Money(const BaseSlot& slot) { return slot.GeneratedMoney_Txt->text; }
};

TEST_F(BaseManagerTest, SlotSearchesWalkTheUnlockedFloorsInOrder) {
  EconomyScene& s = Build(QuietRoad());
  BaseManager& home = *s.home.base;
  const auto& slot = s.home.slots;
  ASSERT_EQ(home.SlotCount(), 3);
  EXPECT_TRUE(home.floors[1].isLocked);  // upper floors start locked and hidden
  EXPECT_FALSE(slot[2]->gameObject().activeInHierarchy());
  EXPECT_FALSE(home.CompareSlot(*slot[2]));
  EXPECT_FALSE(s.rival.base->CompareSlot(*slot[0]));

  EXPECT_EQ(home.GetAvailableSlot(), slot[0]);
  EXPECT_EQ(home.GetAvailableOccupiedSlot(), nullptr);
  s.PlaceInSlot(s.home, 0, "Pip");
  EXPECT_EQ(home.GetAvailableSlot(), slot[1]);
  EXPECT_EQ(home.GetAvailableOccupiedSlot(), slot[0]);
  s.PlaceInSlot(s.home, 1, "Zorbo");
  // Slot 2 is still empty, but its floor is locked, so the search finds nothing.
  EXPECT_EQ(home.GetAvailableSlot(), nullptr);

  LogCapture log;
  home.UnlockNextFloor();
  EXPECT_TRUE(log.Contains("PlayerBase: Unlocked floor 2"));
  // The index counts from zero and the log from one, so index 1 is the floor logged as 2.
  EXPECT_EQ(home.currentUnlockedFloor, 1);
  EXPECT_TRUE(slot[2]->gameObject().activeInHierarchy());
  EXPECT_TRUE(home.CompareSlot(*slot[2]));
  EXPECT_EQ(home.GetAvailableSlot(), slot[2]);

  home.UnlockNextFloor();  // the last floor: nothing more to unlock
  EXPECT_EQ(home.currentUnlockedFloor, 1);
  EXPECT_EQ(log.Count("Unlocked floor"), 1);
}

TEST_F(BaseManagerTest, OccupiedSlotsEarnTheirIncomeOnceASecondOfGameTime) {
  EconomyScene& s = Build(QuietRoad());
  BaseSlot& pip = *s.home.slots[0];
  BaseSlot& empty = *s.home.slots[1];
  BaseSlot& locked = *s.home.slots[2];
  s.PlaceInSlot(s.home, 0, "Pip");
  // An occupant here shows that the locked floor stops the income, not an empty slot.
  s.PlaceInSlot(s.home, 2, "Zorbo");  // on the locked floor

  double last = -1;
  for (const char* shown : {"10$", "20$", "30$"}) {
    const float before = pip.generatedMoney;
    // The limit of 1.1 s leaves a little slack over the one-second interval, so a missed payment
    // fails here instead of being hidden by the next one.
    ASSERT_TRUE(s.RunUntil([&] { return pip.generatedMoney != before; }, 1.1));
    EXPECT_EQ(Money(pip),
              std::string("<color=white>Collect</color>\n<color=green>") + shown + "</color>");
    // The first payment has no earlier one to measure from, so the spacing is checked from the
    // second on.
    if (last >= 0) {
      EXPECT_NEAR(Time::timeAsDouble() - last, 1, 0.02);
    }
    last = Time::timeAsDouble();
  }
  EXPECT_TRUE(pip.GeneratedMoney_Txt->gameObject().activeSelf());
  EXPECT_FALSE(empty.GeneratedMoney_Txt->gameObject().activeSelf());
  EXPECT_EQ(locked.generatedMoney, 0);

  Time::set_timeScale(0);  // paused: no income
  s.RunFor(3);
  EXPECT_EQ(pip.generatedMoney, 30);
  Time::set_timeScale(1);
}

// The sale pays the rival that owns the base (its wallet listens to OnOwnerCredited), never
// the player.
TEST_F(BaseManagerTest, ARivalsFullBaseSellsItsCheapestToMakeRoom) {
  struct Case {
    std::vector<std::string> kinds;
    bool replace;
    int sold;  // the slot sold, -1 for none (the purchase is refused)
    int credit;
  };
  const Case cases[] = {
      {{"Zorbo", "Pip", "Lirili"}, true, 1, 50},   // the first of two equal prices
      {{"Pip", "Zorbo", "Tralala"}, true, 2, 37},  // half of 75, rounded down
      {{"Lirili", "Zorbo", "Zorbo"}, true, 0, 50},
      {{"Pip", "Zorbo", "Tralala"}, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sold);
    EconomyOptions o = QuietRoad();
    o.rival.replaceExisting = c.replace;
    EconomyScene& s = Restart(o);
    std::vector<DeduzIzoController*> held;
    for (int i = 0; i < 3; ++i) held.push_back(&s.PlaceInSlot(s.rival, i, c.kinds[i]));
    for (BaseSlot* slot : s.rival.slots) slot->generatedMoney = 40;
    s.SetCash(1000);
    int ownerCredit = 0;
    s.rival.base->OnOwnerCredited.Add([&](int amount) { ownerCredit += amount; });

    DeduzIzoController& brr = s.SpawnOnRoad("Brr");
    s.Step();
    int aiCash = 5000;
    LogCapture log;
    ASSERT_EQ(brr.TryBuyForAI(s.rival.base, aiCash), c.sold >= 0);
    EXPECT_EQ(ownerCredit, c.credit);
    EXPECT_EQ(s.Cash(), 1000);
    if (c.sold < 0) {
      EXPECT_EQ(aiCash, 5000);
      EXPECT_EQ(s.rival.base->OccupiedSlotCount(), 3);
      continue;
    }
    EXPECT_EQ(aiCash, 4000);
    EXPECT_TRUE(log.Contains("SELL EXISTING TO MAKE SPACE in base RivalBase"));
    BaseSlot& freed = *s.rival.slots[c.sold];
    EXPECT_FALSE(freed.isOccupied);
    EXPECT_EQ(freed.generatedMoney, 0);
    EXPECT_FALSE(held[c.sold]->gameObject().activeSelf());  // back in the pool
    ASSERT_TRUE(s.RunUntil([&] { return freed.isOccupied; }));
    EXPECT_EQ(freed.assignedDeduzIzo.get(), &brr);
  }
}

TEST_F(BaseManagerTest, AMakeRoomSaleInThePlayersBasePaysThePlayer) {
  EconomyOptions o = QuietRoad();
  o.home.autoGenerate = false;
  o.home.replaceExisting = true;
  EconomyScene& s = Restart(o);
  s.PlaceInSlot(s.home, 0, "Zorbo");
  s.PlaceInSlot(s.home, 1, "Tralala");
  int ownerCredit = 0;
  s.home.base->OnOwnerCredited.Add([&](int amount) { ownerCredit += amount; });
  s.SetCash(1000);
  DeduzIzoController& pip = s.SpawnOnRoad("Pip");
  s.Step();
  s.home.base->PlaceDeduzIzo(pip);
  EXPECT_EQ(s.Cash(), 1000 + 37);  // half of Tralala's 75
  EXPECT_EQ(ownerCredit, 0);
  EXPECT_EQ(s.home.slots[1]->assignedDeduzIzo.get(), &pip);
}

TEST_F(BaseManagerTest, ARivalCollectsItsWholeUnlockedBaseInWholeUnits) {
  struct Case {
    float money[3];  // slots 0 and 1 on the ground floor, 2 on the locked floor
    int collected;
  };
  // Fractions are dropped slot by slot, not from the total: 12.7 and 0.5 give 12 + 0 = 12, where
  // their sum of 13.2 would give 13. The last two rows stop at INT_MAX, first for one slot too
  // large for an int, then for two that fit singly but overflow when added.
  const Case cases[] = {
      {{12.7f, 0.5f, 7}, 12},  {{30, 0, 0}, 30},           {{0, 0, 99}, 0},
      {{3e9f, 5, 0}, INT_MAX}, {{2e9f, 2e9f, 0}, INT_MAX},
  };
  EconomyScene& s = Build(QuietRoad());
  for (const Case& c : cases) {
    // No frame runs between the cases, so no income is added to these amounts. The slots have no
    // occupants, which shows that collecting looks at the money alone.
    for (int i = 0; i < 3; ++i) s.home.slots[i]->generatedMoney = c.money[i];
    EXPECT_EQ(s.home.base->Get_GeneratedMoney_AI(), c.collected) << c.money[0];
    EXPECT_EQ(s.home.slots[0]->generatedMoney, 0);
    EXPECT_EQ(s.home.slots[1]->generatedMoney, 0);
    EXPECT_EQ(s.home.slots[2]->generatedMoney, c.money[2]);
  }
}

TEST_F(BaseManagerTest, APurchaseHoldsItsSlotUntilItArrivesOrGoesBackToThePool) {
  struct Case {
    const char* buyer;
    bool isRival;
  };
  for (const Case& c : {Case{"player", false}, Case{"rival", true}}) {
    SCOPED_TRACE(c.buyer);
    EconomyScene& s = Restart(QuietRoad());
    test::SceneBase& base = c.isRival ? s.rival : s.home;
    // The player's second floor is locked.
    const int slots = base.base->SlotCount() - (c.isRival ? 0 : 1);
    // The home base has 3 - 1 = 2 usable slots and gets one Zorbo; the rival has 3 and gets two.
    for (int i = 0; i + 1 < slots; ++i) s.PlaceInSlot(base, i, "Zorbo");  // one slot left
    s.SetCash(1000);
    int wallet = 1000;
    auto buy = [&](DeduzIzoController& d) {
      if (c.isRival) return d.TryBuyForAI(base.base, wallet);
      s.Move(s.player, d.transform().position());
      s.Press(s.buy);
      s.Park(s.player);
      // The player's purchase reports no result of its own here, so success is read from the
      // state: a refused DeduzIzo goes on roaming.
      return d.IsIn<DeduzIzoBoughtState>();
    };
    auto paid = [&] { return c.isRival ? 1000 - wallet : 1000 - s.Cash(); };

    DeduzIzoController& first = s.SpawnOnRoad("Lirili");
    DeduzIzoController& second = s.SpawnOnRoad("Pip");
    s.Step();
    ASSERT_TRUE(buy(first));
    EXPECT_EQ(base.base->ReservedSlotCount(), 1);
    EXPECT_NE(base.base->GetAvailableSlot(), nullptr);  // free, but promised
    EXPECT_FALSE(base.base->HasUnreservedSlot());

    // The base counts the one on its way as there: the next purchase takes no money.
    EXPECT_FALSE(buy(second));
    EXPECT_EQ(paid(), 100);
    EXPECT_TRUE(second.IsRoaming());
    if (!c.isRival) {
      EXPECT_EQ(s.Notice(), "NOT ENOUGH SPACE IN YOUR BASE");
    }

    // Back to the pool before arriving: the slot is free for the next purchase.
    first.ReturnToPool();
    EXPECT_EQ(base.base->ReservedSlotCount(), 0);
    ASSERT_TRUE(buy(second));
    // Both prices of 100 count, since going back to the pool frees the slot without refunding the
    // first purchase.
    EXPECT_EQ(paid(), 200);

    // The arrival takes the promised slot and ends the reservation.
    ASSERT_TRUE(s.RunUntil([&] { return base.base->OccupiedSlotCount() == slots; }));
    EXPECT_EQ(base.slots[slots - 1]->assignedDeduzIzo.get(), &second);
    EXPECT_EQ(base.base->ReservedSlotCount(), 0);
  }
}

TEST_F(BaseManagerTest, ADeduzIzoArrivingAtAFullBaseWaitsAtTheCollectionPoint) {
  EconomyScene& s = Build(QuietRoad());
  s.PlaceInSlot(s.home, 0, "Pip");
  s.SetCash(1000);
  DeduzIzoController& late = s.SpawnOnRoad("Lirili");
  s.Step();
  s.Move(s.player, late.transform().position());
  ASSERT_TRUE(s.Press(s.buy));
  s.Park(s.player);
  EXPECT_EQ(s.Cash(), 900);
  s.PlaceInSlot(s.home, 1, "Zorbo");  // a carried DeduzIzo put into the promised slot
  // The placed state means only that the walk has ended: the occupied count below stays at 2, so
  // this one has no slot.
  ASSERT_TRUE(s.RunUntil([&] { return late.IsIn<DeduzIzoPlacedState>(); }));
  s.Step();
  EXPECT_EQ(s.Notice(), "NOT ENOUGH SPACE IN YOUR BASE");
  EXPECT_EQ(s.home.base->OccupiedSlotCount(), 2);
  EXPECT_LT(test::HorizontalDistance(late.transform().position(),
                                     s.home.collectionPoint->transform().position()),
            2.0f);  // within touch of the 2 m trigger box, from whichever side it came
  s.RunFor(3);
  EXPECT_TRUE(late.IsIn<DeduzIzoPlacedState>());
  EXPECT_TRUE(s.home.base->HasReservation(late));  // still owed a slot
}

TEST_F(BaseManagerTest, ARivalsBaseFillsItselfWithThreeToFiveAfterTwoSeconds) {
  std::set<int> counts;
  // Fixed seeds make the runs repeatable, and twelve of them are enough for 3, 4 and 5 to each
  // turn up, as the last check demands. Seeding comes before Restart so that draws made during
  // start-up repeat too.
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Random::InitState(seed);
    EconomyOptions o = QuietRoad();
    // Six slots leave room above the largest count, so the limit of five comes from the draw and
    // not from a full base.
    o.rival.slotsPerFloor = {6};
    o.rival.autoGenerate = true;
    LogCapture log;
    EconomyScene& s = Restart(o);
    s.RunFor(1.9);
    EXPECT_EQ(log.Count("Generate"), 0);
    s.RunFor(0.3);
    const int generated = log.Count("Generate");
    EXPECT_GE(generated, 3);
    EXPECT_LE(generated, 5);
    EXPECT_EQ(s.rival.base->OccupiedSlotCount(), generated);
    EXPECT_EQ(s.home.base->OccupiedSlotCount(), 0);
    // The rival's DeduzIzos must stay out of the player's saved list, or they would appear in the
    // home base at the next start.
    EXPECT_TRUE(s.inventory->CurrentIds().empty());
    counts.insert(generated);
  }
  EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));
}

TEST_F(BaseManagerTest, ThePlayersBaseComesBackAfterARestartWithoutSavingItTwice) {
  EconomyScene& first = Build(QuietRoad());
  first.RunFor(3);  // the restore window of an empty base
  ASSERT_TRUE(first.inventory->canSaveNow);
  first.PlaceInSlot(first.home, 0, "Pip");
  first.PlaceInSlot(first.home, 1, "Zorbo");
  first.inventory->AddPlaced("Ghost");  // a kind the road no longer has
  const std::string saved = R"({"ids":["Pip","Zorbo","Ghost"]})";
  EXPECT_EQ(files::ReadText(first.inventory->SavePath()), saved);

  LogCapture log;
  EconomyScene& s = Restart(QuietRoad());
  // Together with the 0.3 s limit below, this brackets the restore between 1.4 and 1.7 s after the
  // restart.
  s.RunFor(1.4);
  EXPECT_EQ(s.home.base->OccupiedSlotCount(), 0);
  ASSERT_TRUE(s.RunUntil([&] { return s.home.base->OccupiedSlotCount() == 2; }, 0.3));
  EXPECT_EQ(s.home.slots[0]->AssignedDeduzIzoData->displayName, "Pip");
  EXPECT_EQ(s.home.slots[1]->AssignedDeduzIzoData->displayName, "Zorbo");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "No prefab found for ID Ghost"));
  // The restore places DeduzIzos that are already in the list; with saving on at this point they
  // could be added a second time.
  EXPECT_FALSE(s.inventory->canSaveNow);
  s.RunFor(1.6);
  EXPECT_TRUE(s.inventory->canSaveNow);
  EXPECT_EQ(files::ReadText(s.inventory->SavePath()), saved);  // nothing added twice

  // From now on placements are saved again: Zorbo picked and put back goes to the end.
  s.Move(s.player, s.home.SlotPosition(1));
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  s.Move(s.player, s.home.SlotPosition(1));
  ASSERT_TRUE(s.Press(s.place));
  // Ghost moves up to second place and is kept, although no prefab was found for it.
  EXPECT_EQ(files::ReadText(s.inventory->SavePath()), R"({"ids":["Pip","Ghost","Zorbo"]})");
}

TEST_F(BaseManagerTest, ASaveListingMoreThanTheBaseHoldsRestoresItsSlotsAndKeepsTheRest) {
  // Three slots (two on the open floor, one locked above): ten saved ids.
  std::vector<std::string> ids(10, "Pip");
  ids[9] = "Zorbo";
  const std::string saved = DeduzIzoBaseInventory::ToFileText({ids});
  ASSERT_TRUE(files::WriteText(world.folder() / "deduzizo_base.json", saved));
  LogCapture log;
  EconomyScene& s = Build(QuietRoad());
  s.RunFor(3.5);  // the restore window
  ASSERT_TRUE(s.inventory->canSaveNow);
  // The open floor's two slots are filled; the locked floor's slot waits for it to open.
  EXPECT_EQ(s.engine().FindObjectsOfType<DeduzIzoController>().size(), 2u);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning,
                   "the save lists 10 DeduzIzos, more than its open slots hold (2 placed); the "
                   "last 8 stay in the save file unrestored"));
  EXPECT_EQ(s.inventory->CurrentIds(), ids);
  s.inventory->MarkDirtyAndMaybeSave();
  EXPECT_EQ(files::ReadText(s.inventory->SavePath()), saved);  // the unrestored ids are kept
}

}  // namespace
}  // namespace dz
