#include "economy/deduzizo_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "economy/buy_offer_look.h"
#include "economy/economy_scene.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using test::EconomyOptions;
using test::EconomyScene;
using test::HorizontalDistance;
using test::QuietRoad;

class DeduzIzoControllerTest : public test::EconomyTest {
 protected:
  // The first DeduzIzo found roaming the road.
  DeduzIzoController* OnRoad() {
    for (DeduzIzoController* d : world.engine().FindObjectsOfType<DeduzIzoController>()) {
      if (d->IsRoaming()) return d;
    }
    return nullptr;
  }
  static EconomyOptions Solo() {
    EconomyOptions o;
    o.categories = {"Solo"};
    return o;
  }
};

TEST_F(DeduzIzoControllerTest, RoamsToTheRoadEndBackToThePoolAndComesBackBuyable) {
  EconomyScene& s = Build(Solo());
  ASSERT_TRUE(s.RunUntil([&] { return s.spawner->spawnedCount() == 1; }, 2.1));
  Ref<DeduzIzoController> pip(OnRoad());
  ASSERT_TRUE(pip);
  EXPECT_LT(HorizontalDistance(pip->transform().position(), s.roadStart->position()), 0.5f);
  s.Step();  // its first start builds the label
  EXPECT_EQ(pip->DeduzIzoStats_Text->text,
            "<color=purple>Default</color>\n<color=white>Pip</color>\n<color=blue>Common</color>\n"
            "<color=yellow>10$/s</color>\n<color=green>100$</color>");
  EXPECT_FALSE(pip->OutlinableMesh->enabled());

  ASSERT_TRUE(s.RunUntil([&] { return !pip->gameObject().activeSelf(); }));
  EXPECT_EQ(pip->transform().parent(), &s.spawner->transform());  // back in the pool
  // standing where the pool keeps its instances, not at the road's end
  EXPECT_EQ(pip->transform().position(), s.spawner->transform().position());
  auto listed = [&] { return std::ranges::count(s.engine().EnabledOf<DeduzIzoController>(), pip.get()); };
  EXPECT_EQ(listed(), 0);  // searches of the enabled DeduzIzos no longer see it

  ASSERT_TRUE(s.RunUntil([&] { return pip->gameObject().activeSelf(); }));
  EXPECT_EQ(listed(), 1);
  EXPECT_TRUE(pip->IsRoaming());
  EXPECT_LT(HorizontalDistance(pip->transform().position(), s.roadStart->position()), 0.5f);
  s.RunFor(0.5);
  EXPECT_TRUE(pip->agent->isOnNavMesh());
  EXPECT_GT(HorizontalDistance(pip->transform().position(), s.roadStart->position()), 0.5f);

  s.SetCash(1000);
  s.Move(s.player, pip->transform().position());
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_TRUE(pip->IsIn<DeduzIzoBoughtState>());
  EXPECT_TRUE(pip->IsBeingBought);
  EXPECT_EQ(s.Cash(), 900);
  EXPECT_EQ(s.hub->DeduzIzoBoughtCount, 1);
  EXPECT_FALSE(s.Shown(s.buy));
  s.Park(s.player);

  // It walks to the collection point, which puts it into the first free slot.
  BaseSlot& first = *s.home.slots[0];
  ASSERT_TRUE(s.RunUntil([&] { return first.isOccupied; }));
  EXPECT_EQ(first.assignedDeduzIzo.get(), pip.get());
  EXPECT_TRUE(pip->IsIn<DeduzIzoPlacedState>());
  EXPECT_EQ(pip->transform().parent(), first.PlacementPoint.get());
  EXPECT_FALSE(pip->agent->enabled());
  EXPECT_EQ(s.inventory->CurrentIds(), (std::vector<std::string>{"Pip"}));
}

TEST_F(DeduzIzoControllerTest, RefusedPurchasesTellWhyChargeNothingAndStayBuyable) {
  struct Case {
    const char* why;
    int cash;
    bool baseFull;
    const char* notice;
    Color outline;
  };
  const Case cases[] = {
      {"money", 99, false, "NOT ENOUGH MONEY", DeduzIzoController::kCannotAfford},
      {"space", 1000, true, "NOT ENOUGH SPACE IN YOUR BASE", DeduzIzoController::kCanAfford},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EconomyScene& s = Restart(QuietRoad());
    if (c.baseFull) {
      s.PlaceInSlot(s.home, 0, "Zorbo");
      s.PlaceInSlot(s.home, 1, "Zorbo");  // the upper floor is locked
    }
    s.SetCash(c.cash);
    DeduzIzoController& pip = s.SpawnOnRoad("Pip");
    s.Step();
    s.Move(s.player, pip.transform().position());
    EXPECT_TRUE(pip.OutlinableMesh->enabled());
    EXPECT_EQ(pip.OutlinableMesh->OutlineColor, c.outline);
    ASSERT_TRUE(s.Press(s.buy));
    EXPECT_EQ(s.Notice(), c.notice);
    EXPECT_EQ(s.Cash(), c.cash);
    EXPECT_TRUE(pip.IsRoaming());
    EXPECT_TRUE(s.Shown(s.buy));
    EXPECT_EQ(s.hub->DeduzIzoBoughtCount, 0);

    if (!c.baseFull) {  // earning the missing 1$ makes the same button buy it, down to 0
      s.hub->UpdatePlayerCash(1);
      ASSERT_TRUE(s.Press(s.buy));
      EXPECT_TRUE(pip.IsIn<DeduzIzoBoughtState>());
      EXPECT_EQ(s.Cash(), 0);
    }
    s.Park(s.player);  // leaving hides the offer
    EXPECT_FALSE(s.Shown(s.buy));
    EXPECT_FALSE(pip.OutlinableMesh->enabled());
  }
}

TEST_F(DeduzIzoControllerTest, ExactCashIsGreenAndBuysDownToZero) {
  EconomyScene& s = Build(QuietRoad());
  s.SetCash(250);
  DeduzIzoController& zorbo = s.SpawnOnRoad("Zorbo");
  s.Step();
  s.Move(s.player, zorbo.transform().position());
  EXPECT_EQ(zorbo.OutlinableMesh->OutlineColor, DeduzIzoController::kCanAfford);
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_EQ(s.Cash(), 0);
  EXPECT_TRUE(zorbo.IsIn<DeduzIzoBoughtState>());
  EXPECT_FALSE(zorbo.OutlinableMesh->enabled());
  EXPECT_EQ(s.Notice(), "");
}

// The Buy button carries the price and is dimmed while the cash is short; dimmed, it still
// answers a press with the notice. Earning the difference while standing there lights it.
TEST_F(DeduzIzoControllerTest, TheBuyButtonShowsThePriceAndDimsWhileTheCashIsShort) {
  struct Case {
    const char* name;
    int cash;
    bool dimmed;
  };
  const Case cases[] = {{"below", 249, true}, {"equal", 250, false}, {"above", 1200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EconomyScene& s = Restart(QuietRoad());
    s.SetCash(c.cash);
    DeduzIzoController& zorbo = s.SpawnOnRoad("Zorbo");
    s.Step();
    s.Move(s.player, zorbo.transform().position());
    ASSERT_TRUE(s.Shown(s.buy));
    const Text& label = *s.buy->GetComponentInChildren<Text>(true);
    const Image& background = *s.buy->GetComponent<Image>();
    EXPECT_EQ(label.text, "BUY 250$");
    EXPECT_EQ(background.color.a < 1, c.dimmed);
    EXPECT_EQ(label.color.a < 1, c.dimmed);
    if (c.dimmed) {
      ASSERT_TRUE(s.Press(s.buy));
      EXPECT_EQ(s.Notice(), "NOT ENOUGH MONEY");
      EXPECT_TRUE(zorbo.IsRoaming());
      s.hub->UpdatePlayerCash(1);
      EXPECT_EQ(background.color.a, 1);
    }
    ASSERT_TRUE(s.Press(s.buy));
    EXPECT_TRUE(zorbo.IsIn<DeduzIzoBoughtState>());
    s.Park(s.player);
  }
}

TEST(BuyOfferLookTest, PricesUseTheMoneyFormatter) {
  EXPECT_EQ(BuyOfferLookFor(0, 1200).label, "BUY 1.2k$");
  EXPECT_EQ(BuyOfferLookFor(5'000'000, 2'500'000).label, "BUY 2.5M$");
}

TEST_F(DeduzIzoControllerTest, OnlyARoamingDeduzIzoCanBeBought) {
  EconomyScene& s = Build(QuietRoad());
  s.SetCash(1000);
  DeduzIzoController& pip = s.SpawnOnRoad("Pip");
  s.Step();
  s.Move(s.player, pip.transform().position());  // the Buy button is bound to it

  // A rival pays first: the rival's purchase leaves no mark but the state.
  int aiCash = 500;
  EXPECT_TRUE(pip.TryBuyForAI(s.rival.base, aiCash));
  EXPECT_EQ(aiCash, 400);
  EXPECT_FALSE(pip.IsBeingBought);
  EXPECT_FALSE(pip.TryBuyForAI(s.rival.base, aiCash));
  EXPECT_EQ(aiCash, 400);
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_EQ(s.Cash(), 1000);
  EXPECT_EQ(s.Notice(), "");
  s.Park(s.player);
  ASSERT_TRUE(s.RunUntil([&] { return s.rival.slots[0]->isOccupied; }));
  EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &pip);
  EXPECT_TRUE(s.inventory->CurrentIds().empty());  // a rival's base saves nothing

  // The player pays first: a rival cannot take it any more.
  DeduzIzoController& zorbo = s.SpawnOnRoad("Zorbo");
  s.Step();
  s.Move(s.player, zorbo.transform().position());
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_FALSE(zorbo.TryBuyForAI(s.rival.base, aiCash));
  EXPECT_EQ(s.Cash(), 750);

  // One that went back to the pool while the offer was up: leaving the world sends no
  // trigger exit, yet the offer goes with it, and the button cannot buy it from afar later.
  DeduzIzoController& lirili = s.SpawnOnRoad("Lirili");
  s.Step();
  s.Move(s.player, lirili.transform().position());
  ASSERT_TRUE(s.Shown(s.buy));
  s.pool->Return(&lirili.gameObject());
  EXPECT_FALSE(s.Shown(s.buy));
  s.Park(s.player);
  for (int i = 0; i < 4 && !lirili.gameObject().activeSelf(); ++i) s.SpawnOnRoad("Lirili");
  ASSERT_TRUE(lirili.IsRoaming());  // the same object, walking again
  s.Step();
  EXPECT_FALSE(s.Press(s.buy));
  EXPECT_EQ(s.Cash(), 750);
  EXPECT_FALSE(lirili.IsBeingBought);
}

TEST_F(DeduzIzoControllerTest, AWalkToAPointOffTheMeshIsRefusedWithAnError) {
  EconomyScene& s = Build(QuietRoad());
  DeduzIzoController& pip = s.SpawnOnRoad("Pip");
  s.Step();
  pip.StopMovement();  // as in a slot: the agent is off
  const Vec3 before = pip.transform().position();
  LogCapture log;
  pip.MoveTo({0, 0, 60});  // 20 m beyond the ground
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Pip: destination is off the navigation mesh"));
  EXPECT_FALSE(pip.agent->enabled());
  EXPECT_EQ(pip.transform().position(), before);
}

}  // namespace
}  // namespace dz
