// The rewarded stands of the shipped gameplay scene: the DeduzIzo pick-ups, the cash stand
// and the video stand in front of the player's rewarded lock. The player stands in a stand,
// the bar fills, a rewarded video plays (watched at once here) and the stand pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "economy/base_lock_trigger.h"
#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_env_pickup_rewarded.h"
#include "economy/deduzizo_spawner.h"
#include "economy/deduzizo_ui_rewarded_two_choices.h"
#include "economy/env_rewarded_trigger.h"
#include "economy/game_manager.h"
#include "economy/reward_delivery.h"
#include "ads/ad_calls.h"
#include "flow/menu_test_scene.h"
#include "flow/rewarded_test_ads.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace dz {
namespace {

constexpr const char* kPickUp = "RewardedStands/PickUp_Fizzlewick";
constexpr Vec3 kAwayFromStands{-10, 0.08f, 4};

class RewardedStandsTest : public ::testing::Test {
 protected:
  void SetUp() override { game.RunFor(0.2); }  // the spawner has its first templates
  void StandIn(const char* stand, double seconds) {
    game.Object("Player").transform().set_position(game.Object(stand).transform().position());
    game.RunFor(seconds);
  }
  void StepOut() {
    game.Object("Player").transform().set_position(kAwayFromStands);
    game.RunFor(0.2);
  }
  float Bar() { return game.Get<Image>("Canvas/RewardStandBar/Fill").fillAmount; }
  std::string Count() { return game.Get<Text>("Canvas/RewardStandBar/Count").text; }
  std::string Notice() { return game.Get<Text>("Canvas/Notification/NotificationText").text; }
  BaseManager& Home() { return game.Get<BaseManager>("PlayerBase"); }
  DeduzIzoSpawner& Spawner() { return game.Get<DeduzIzoSpawner>("DeduzIzoSpawner"); }
  // The road stops carrying the kind, as a later category does.
  void TakeOffTheRoad(const std::string& kind) {
    std::erase_if(Spawner().currentPrefabs, [&kind](const Ref<GameObject>& t) {
      const auto* c = t ? t->GetComponent<DeduzIzoController>() : nullptr;
      return c && c->deduzIzoStats && c->deduzIzoStats->displayName == kind;
    });
  }
  // A visit long enough for the bar (3 s) and the video, then out again.
  void Visit(const char* stand) {
    StandIn(stand, 3.3);
    StepOut();
  }

  test::ShippedGame game{"GamePlay"};
};

TEST_F(RewardedStandsTest, APickUpSendsItsDeduzIzoAfterThreeVisitsWithAVideoEach) {
  auto& stand = game.Get<DeduzIzoEnvPickUpRewarded>(kPickUp);
  EXPECT_NE(game.Get<WorldText>(std::string(kPickUp) + "/Stats").text.find("Fizzlewick"),
            std::string::npos);

  // Leaving before the bar is full: no video, the bar back at 0.
  StandIn(kPickUp, 1.5);
  EXPECT_TRUE(game.IsShown("Canvas/RewardStandBar"));
  EXPECT_GT(Bar(), 0.3f);
  EXPECT_LT(Bar(), 0.7f);
  EXPECT_EQ(Count(), "0/3");
  test::InstantRewards rewards;
  StepOut();
  EXPECT_EQ(Bar(), 0);
  EXPECT_FALSE(game.IsShown("Canvas/RewardStandBar"));
  EXPECT_EQ(rewards.last, "");

  const int reservedBefore = Home().ReservedSlotCount();
  for (const char* expected : {"1/3", "2/3", "0/3"}) {
    Visit(kPickUp);
    EXPECT_EQ(rewards.last, "deduzizo_get_env");
    EXPECT_EQ(Count(), expected);
  }
  // The DeduzIzo is on its way to the player's base, its slot promised.
  EXPECT_EQ(Home().ReservedSlotCount(), reservedBefore + 1);
  EXPECT_EQ(stand.videosWatched, 0);
}

// Staying in after a video does not start another: each video needs a new visit. With no
// video ready the stand waits for the player to leave.
TEST_F(RewardedStandsTest, APickUpAsksForOneVideoPerVisitAndPaysNothingWithoutIt) {
  int asked = 0;
  menu_ads::SetRewardedProvider([&asked](std::string_view, std::function<void()>) {
    ++asked;
    return true;  // asked for, but nothing is ready: the reward never comes
  });
  StandIn(kPickUp, 8);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(game.Get<DeduzIzoEnvPickUpRewarded>(kPickUp).adInProgress);
  EXPECT_EQ(Count(), "0/3");
  StepOut();
  EXPECT_FALSE(game.Get<DeduzIzoEnvPickUpRewarded>(kPickUp).adInProgress);
  Visit(kPickUp);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Count(), "0/3");
  menu_ads::SetRewardedProvider(nullptr);
}

// When the road does not carry the kind at the moment, the earned DeduzIzo is not lost:
// a notice, the count stays full, and the next visit once the road has it delivers it
// without another video.
TEST_F(RewardedStandsTest, AKindTheRoadCannotSupplyKeepsTheEarnedRewardForLater) {
  const auto templates = Spawner().currentPrefabs;
  TakeOffTheRoad("Fizzlewick");
  ASSERT_LT(Spawner().currentPrefabs.size(), templates.size());
  const int reservedBefore = Home().ReservedSlotCount();

  int videos = 0;
  {
    test::InstantRewards rewards;
    for (int i = 0; i < 3; ++i) {
      Visit(kPickUp);
      videos += rewards.last == "deduzizo_get_env";
      rewards.last.clear();
    }
    EXPECT_EQ(videos, 3);
    EXPECT_EQ(Count(), "3/3");
    EXPECT_EQ(Home().ReservedSlotCount(), reservedBefore);
    StandIn(kPickUp, 0.1);  // the notice shows for a while; read it on the next visit
    EXPECT_EQ(Notice(), kNotOnTheRoadNotice);
    StepOut();

    Spawner().currentPrefabs = templates;
    Visit(kPickUp);
    EXPECT_EQ(rewards.last, "");  // no new video
    EXPECT_EQ(Count(), "0/3");
    EXPECT_EQ(Home().ReservedSlotCount(), reservedBefore + 1);
  }
}

TEST_F(RewardedStandsTest, TheCashStandPaysOnceAndGoes) {
  test::InstantRewards rewards;
  const int cash = game.Get<GameManager>("GameManager").PlayerCash();
  StandIn("RewardedStands/CashStand", 5.3);
  EXPECT_EQ(rewards.last, "csh_env");
  EXPECT_EQ(game.Get<GameManager>("GameManager").PlayerCash(), cash + 500);
  EXPECT_FALSE(game.IsShown("RewardedStands/CashStand"));
  EXPECT_FALSE(game.IsShown("Canvas/RewardStandBar"));
}

// The video stand brings up the rewarded lock stand; the lock ends by showing the video
// stand again.
TEST_F(RewardedStandsTest, TheLockVideoStandOffersTheRewardedLock) {
  const char* video = "PlayerBase/LockVideoRewardStand";
  const char* lock = "PlayerBase/RewardedLockStand";
  EXPECT_FALSE(game.IsShown(lock));
  {
    test::InstantRewards rewards;
    StandIn(video, 5.3);
    EXPECT_EQ(rewards.last, "bas_lock");
  }
  EXPECT_FALSE(game.IsShown(video));
  ASSERT_TRUE(game.IsShown(lock));
  EXPECT_FALSE(game.Get<BaseLockTrigger>(lock).IsLocked);
  StandIn(lock, 0.2);
  EXPECT_TRUE(game.Get<BaseLockTrigger>(lock).IsLocked);
  EXPECT_TRUE(Home().isLocked);
}

}  // namespace
}  // namespace dz

namespace dz {
namespace {

class TwoChoicesTest : public RewardedStandsTest {
 protected:
  DeduzIzoUIRewardedTwoChoices& Popup() { return game.Get<DeduzIzoUIRewardedTwoChoices>("Canvas/FreeDeduzIzo"); }
};

TEST_F(TwoChoicesTest, EachOpeningOffersTwoDifferentKindsAndAVideoPlacesTheChosenOne) {
  for (int opening = 0; opening < 5; ++opening) {
    ASSERT_TRUE(game.Click("Canvas/FreeDeduzIzo/OpenButton"));
    ASSERT_TRUE(game.IsShown("Canvas/FreeDeduzIzo/Panel"));
    ASSERT_TRUE(Popup().choiceA && Popup().choiceB);
    EXPECT_NE(Popup().choiceA, Popup().choiceB);
    EXPECT_EQ(game.Get<Image>("Canvas/FreeDeduzIzo/Panel/ChoiceA/Icon").sprite, Popup().choiceA->icon);
    ASSERT_TRUE(game.Click("Canvas/FreeDeduzIzo/Panel/CloseButton"));
    EXPECT_FALSE(game.IsShown("Canvas/FreeDeduzIzo/Panel"));
  }
  ASSERT_TRUE(game.Click("Canvas/FreeDeduzIzo/OpenButton"));
  const int occupied = Home().OccupiedSlotCount();
  test::InstantRewards rewards;
  ASSERT_TRUE(game.Click("Canvas/FreeDeduzIzo/Panel/ChoiceB"));
  EXPECT_EQ(rewards.last, "deduzizo_get_popup");
  EXPECT_EQ(Popup().selectedChoice, Popup().choiceB);
  game.RunFor(0.2);
  EXPECT_EQ(Home().OccupiedSlotCount(), occupied + 1);
}

// Duplicates count once: a pool without two different kinds offers nothing.
TEST_F(TwoChoicesTest, APoolWithoutTwoDifferentKindsOffersNothing) {
  const DeduzIzoDataRef a = DeduzIzoCatalogue::Find("Fizzlewick");
  const DeduzIzoDataRef b = DeduzIzoCatalogue::Find("Tumbleroo");
  ASSERT_TRUE(a && b);
  struct Case {
    std::vector<DeduzIzoDataRef> pool;
    bool offers;
  };
  for (const Case& c : std::vector<Case>{{{}, false}, {{a}, false}, {{a, a, a}, false}, {{a, a, b}, true}}) {
    Popup().deduzIzoStats = c.pool;
    Popup().choiceA = Popup().choiceB = nullptr;
    Popup().PickTwoRandomOptions();
    EXPECT_EQ(Popup().choiceA != nullptr, c.offers) << c.pool.size();
    if (c.offers) {
      EXPECT_NE(Popup().choiceA, Popup().choiceB);
    }
  }
}

// A kind the road does not carry now: refused before the video, with the notice.
TEST_F(TwoChoicesTest, AChoiceThatCannotBeDeliveredPlaysNoVideo) {
  ASSERT_TRUE(game.Click("Canvas/FreeDeduzIzo/OpenButton"));
  TakeOffTheRoad(Popup().choiceA->displayName);
  const int reserved = Home().ReservedSlotCount();
  test::InstantRewards rewards;
  ASSERT_TRUE(game.Click("Canvas/FreeDeduzIzo/Panel/ChoiceA"));
  EXPECT_EQ(rewards.last, "");
  game.RunFor(0.1);
  EXPECT_EQ(Notice(), kNotOnTheRoadNotice);
  EXPECT_EQ(Home().ReservedSlotCount(), reserved);
}

}  // namespace
}  // namespace dz
