// The HUD's context buttons take plain listeners: each offer binds the objects it is for
// (the DeduzIzo and base of a purchase, the slot and carrier of a pick or sale). A click acts
// for the offer that is up, and does nothing once what it was bound to is gone.
#include <gtest/gtest.h>

#include <functional>

#include "economy/economy_scene.h"

namespace dz {
namespace {

using test::EconomyScene;
using test::QuietRoad;

class ContextOfferTest : public test::EconomyTest {};

TEST_F(ContextOfferTest, TheBuyButtonBuysTheDeduzIzoWhoseOfferIsUp) {
  EconomyScene& s = Build(QuietRoad());
  s.SetCash(1000);
  DeduzIzoController& pip = s.SpawnOnRoad("Pip");
  s.RunFor(3);  // a few metres along the road
  DeduzIzoController& zorbo = s.SpawnOnRoad("Zorbo");
  s.Step();

  s.Move(s.player, pip.transform().position());
  ASSERT_TRUE(s.Shown(s.buy));
  s.Park(s.player);
  s.Move(s.player, zorbo.transform().position());
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_TRUE(zorbo.IsIn<DeduzIzoBoughtState>());
  EXPECT_TRUE(pip.IsRoaming());
  EXPECT_EQ(s.Cash(), 750);
  s.Park(s.player);

  s.Move(s.player, pip.transform().position());
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_TRUE(pip.IsIn<DeduzIzoBoughtState>());
  EXPECT_EQ(s.Cash(), 650);
  EXPECT_EQ(s.hub->DeduzIzoBoughtCount, 2);
}

// The player stands among two DeduzIzos, the offer is for the one touched last; the other one
// walking off must not take that offer down.
TEST_F(ContextOfferTest, ADeduzIzoLeavingKeepsTheOfferOfTheOneTouchedSince) {
  EconomyScene& s = Build(QuietRoad());
  s.SetCash(1000);
  DeduzIzoController& pip = s.SpawnOnRoad("Pip");
  s.RunFor(3);
  DeduzIzoController& zorbo = s.SpawnOnRoad("Zorbo");
  s.Step();
  s.Move(s.player, zorbo.transform().position());
  ASSERT_TRUE(s.Shown(s.buy));
  pip.transform().set_position(s.player.object->transform().position());
  s.Step(2);
  zorbo.transform().set_position(zorbo.transform().position() + Vec3{0, 0, 30});
  s.Step(2);
  ASSERT_TRUE(s.Press(s.buy));
  EXPECT_TRUE(pip.IsIn<DeduzIzoBoughtState>());
  EXPECT_TRUE(zorbo.IsRoaming());
}

TEST_F(ContextOfferTest, AnOfferWhoseObjectIsGoneDoesNothingWhenClicked) {
  const struct {
    const char* what;
    Button* EconomyScene::*button;
    // Puts the offer up and returns the object it is bound to, which the test destroys.
    std::function<GameObject&(EconomyScene&)> offer;
  } offers[] = {
      {"a purchase whose base is gone", &EconomyScene::buy,
       [](EconomyScene& s) -> GameObject& {
         DeduzIzoController& pip = s.SpawnOnRoad("Pip");
         s.Step();
         s.Move(s.player, pip.transform().position());
         return s.home.base->gameObject();
       }},
      {"a sale whose DeduzIzo is gone", &EconomyScene::sell,
       [](EconomyScene& s) -> GameObject& {
         DeduzIzoController& zorbo = s.PlaceInSlot(s.home, 0, "Zorbo");
         s.Move(s.player, s.home.SlotPosition(0));
         EXPECT_TRUE(s.Press(s.pick));
         s.Park(s.player);
         return zorbo.gameObject();
       }},
      {"a theft whose slot is gone", &EconomyScene::steal,
       [](EconomyScene& s) -> GameObject& {
         s.PlaceInSlot(s.rival, 0, "Zorbo");
         s.Move(s.player, s.rival.SlotPosition(0));
         return s.rival.slots[0]->gameObject();
       }},
  };
  for (const auto& o : offers) {
    SCOPED_TRACE(o.what);
    EconomyScene& s = Restart(QuietRoad());
    GameObject& bound = o.offer(s);
    Button* button = s.*o.button;
    ASSERT_TRUE(s.Shown(button));
    const bool wasCarrying = s.player.handler->HasPicked;
    s.SetCash(500);
    Destroy(bound);
    s.Step();
    ASSERT_TRUE(s.Shown(button));  // nobody withdrew the offer
    s.Press(button);
    EXPECT_EQ(s.Cash(), 500);
    EXPECT_EQ(s.hub->DeduzIzoBoughtCount + s.hub->DeduzIzoSoldCount + s.hub->DeduzIzoStolenCount,
              0);
    EXPECT_EQ(s.player.handler->HasPicked, wasCarrying);
  }
}

}  // namespace
}  // namespace dz
