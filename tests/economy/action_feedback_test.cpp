// The player's four actions in the world (a purchase, a placement, a sale, a theft) and a
// rival's theft from the player's base each answer once on the HUD, with the puff where it
// happened; what the rivals do among themselves does not. The base lock's countdown shows
// on the HUD for the player's base.
#include <gtest/gtest.h>

#include <functional>

#include "economy/economy_scene.h"
#include "economy/slot_trigger.h"
#include "platform/core/time.h"

namespace dz {
namespace {

using test::EconomyScene;
using test::QuietRoad;

constexpr HudAction kActions[] = {HudAction::Purchase, HudAction::Placement, HudAction::Sale,
                                  HudAction::Theft, HudAction::TheftFromPlayer};

class ActionFeedbackTest : public test::EconomyTest {
 protected:
  void TearDown() override { Time::set_timeScale(1); }
  // A started scene whose restore window is over.
  EconomyScene& Ready() {
    EconomyScene& s = Restart(QuietRoad());
    s.inventory->ClearSavedFile();  // the cases share the data folder
    s.RunFor(3);
    return s;
  }
};

TEST_F(ActionFeedbackTest, EachActionAnswersOnceWithThePuffWhereItHappened) {
  struct Case {
    const char* what;
    std::function<void(EconomyScene&)> setUp;  // leads up to the action, no feedback yet
    std::function<void(EconomyScene&)> act;
    HudAction expected;
    std::function<Vec3(EconomyScene&)> near;  // the place the puff should be (within 1.5 m)
  };
  const Case cases[] = {
      {"a placement by hand",
       [](EconomyScene& s) {
         s.PlaceInSlot(s.home, 0, "Pip");
         s.Move(s.player, s.home.SlotPosition(0));
         ASSERT_TRUE(s.Press(s.pick));
         s.Park(s.player);
         s.Move(s.player, s.home.SlotPosition(1));
       },
       [](EconomyScene& s) { ASSERT_TRUE(s.Press(s.place)); }, HudAction::Placement,
       [](EconomyScene& s) { return s.home.SlotPosition(1); }},
      {"a sale of a carried one",
       [](EconomyScene& s) {
         s.PlaceInSlot(s.home, 0, "Zorbo");
         s.Move(s.player, s.home.SlotPosition(0));
         ASSERT_TRUE(s.Press(s.pick));
         s.Park(s.player);
       },
       [](EconomyScene& s) { ASSERT_TRUE(s.Press(s.sell)); }, HudAction::Sale,
       [](EconomyScene& s) { return s.player.object->transform().position(); }},
      {"the player's theft",
       [](EconomyScene& s) {
         s.PlaceInSlot(s.rival, 0, "Zorbo");
         s.Move(s.player, s.rival.SlotPosition(0));
       },
       [](EconomyScene& s) { ASSERT_TRUE(s.Press(s.steal)); }, HudAction::Theft,
       [](EconomyScene& s) { return s.rival.SlotPosition(0); }},
      {"a rival's theft from the player's base",
       [](EconomyScene& s) { s.PlaceInSlot(s.home, 0, "Zorbo"); },
       [](EconomyScene& s) {
         s.home.slots[0]->GetComponent<SlotTrigger>()->OnAIEnter(s.rival.base,
                                                                 *s.rivalProbe.handler, nullptr);
       },
       HudAction::TheftFromPlayer, [](EconomyScene& s) { return s.home.SlotPosition(0); }},
      // Last: the purchase walks home, and the next case would find it restored.
      {"a purchase on the road",
       [](EconomyScene& s) {
         s.SetCash(1000);
         DeduzIzoController& lirili = s.SpawnOnRoad("Lirili");
         s.Step();
         s.Move(s.player, lirili.transform().position());
       },
       [](EconomyScene& s) { ASSERT_TRUE(s.Press(s.buy)); }, HudAction::Purchase,
       [](EconomyScene& s) { return s.player.object->transform().position(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EconomyScene& s = Ready();
    c.setUp(s);
    int before[kHudActionCount];
    for (HudAction a : kActions) before[static_cast<int>(a)] = s.hud->actionFeedbackCount(a);
    c.act(s);
    for (HudAction a : kActions) {
      EXPECT_EQ(s.hud->actionFeedbackCount(a) - before[static_cast<int>(a)], a == c.expected ? 1 : 0)
          << static_cast<int>(a);
    }
    s.Step();
    EXPECT_TRUE(s.puff->gameObject().activeSelf());
    EXPECT_TRUE(s.puff->isPlaying());
    EXPECT_LT(Distance(s.puff->transform().position(), c.near(s)), 1.5f);
  }
}

// A purchase walking home is placed for the player to see; restored DeduzIzos and what a
// rival buys for its own base are not.
TEST_F(ActionFeedbackTest, OnlyThePlayersPurchaseArrivingHomeCountsAsAPlacement) {
  EconomyScene& s = Ready();
  s.SetCash(1000);
  DeduzIzoController& lirili = s.SpawnOnRoad("Lirili");
  s.Step();
  s.Move(s.player, lirili.transform().position());
  ASSERT_TRUE(s.Press(s.buy));
  s.Park(s.player);
  EXPECT_EQ(s.hud->actionFeedbackCount(HudAction::Placement), 0);
  ASSERT_TRUE(s.RunUntil([&] { return s.home.slots[0]->isOccupied; }, 60));
  EXPECT_EQ(s.hud->actionFeedbackCount(HudAction::Placement), 1);
  s.PlaceInSlot(s.rival, 0, "Zorbo");  // a rival's arrival, as its purchases come
  EXPECT_EQ(s.hud->actionFeedbackCount(HudAction::Placement), 1);
}

// The HUD's lock follows the player's base lock: the time left and the share of the ring,
// real time as the door's own countdown; open when it ends. A rival's lock shows nothing.
TEST_F(ActionFeedbackTest, TheHudLockFollowsThePlayersBaseLock) {
  EconomyScene& s = Restart(QuietRoad());  // the doors locked at the first frame
  ASSERT_TRUE(s.lock->activeSelf());
  struct Case {
    double at;  // seconds since the lock
    const char* time;
    float fill;
  };
  const Case cases[] = {{0.5, "1:00", 1.0f},    {1.5, "0:59", 59 / 60.0f}, {30.5, "0:30", 0.5f},
                        {59.5, "0:01", 1 / 60.0f}, {60.5, "OPEN", 0.0f}};
  const double locked = Time::unscaledTime() - 2 * EconomyScene::kFrame;
  Time::set_timeScale(0);  // the lock runs on real time, and so does its display
  for (const Case& c : cases) {
    s.RunFor(locked + c.at - Time::unscaledTime());
    EXPECT_EQ(s.lockTime->text, c.time) << c.at;
    EXPECT_NEAR(s.lockFill->fillAmount, c.fill, 1e-4f) << c.at;
  }
  Time::set_timeScale(1);
  s.rival.base->LockBaseDoor();
  s.Step();
  EXPECT_EQ(s.lockTime->text, "OPEN");

  // The rewarded lock: two minutes on game time, still locked at 0:00 for its last second.
  s.Move(s.player, s.home.rewardedStand->transform().position());
  s.Park(s.player);
  EXPECT_EQ(s.lockTime->text, "2:00");
  EXPECT_NEAR(s.lockFill->fillAmount, 1.0f, 1e-4f);
  s.RunFor(60);
  EXPECT_EQ(s.lockTime->text, "1:00");
  EXPECT_NEAR(s.lockFill->fillAmount, 0.5f, 1e-4f);
  s.RunFor(60);
  EXPECT_EQ(s.lockTime->text, "0:00");
  EXPECT_TRUE(s.home.base->isLocked);
  s.RunFor(1);
  EXPECT_FALSE(s.home.base->isLocked);
  EXPECT_EQ(s.lockTime->text, "OPEN");
}

}  // namespace
}  // namespace dz
