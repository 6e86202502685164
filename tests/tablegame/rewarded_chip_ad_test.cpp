// The rewarded-chip pads of the shipped gameplay scene: the bar fills while the player
// stands on a pad, then the dialogue for the pad's chip; a watched video grants the chip.
#include "tablegame/rewarded_chip_ad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_calls.h"
#include "flow/menu_test_scene.h"
#include "flow/rewarded_test_ads.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"

namespace dz {
namespace {

// Rewarded videos that are asked for but not yet watched: each request is kept until the
// test delivers its reward.
class HeldRewards {
 public:
  HeldRewards() {
    menu_ads::SetRewardedProvider([this](std::string_view placement, std::function<void()> reward) {
      placements.emplace_back(placement);
      rewards_.push_back(std::move(reward));
      return true;
    });
  }
  ~HeldRewards() { menu_ads::SetRewardedProvider(nullptr); }
  HeldRewards(const HeldRewards&) = delete;
  HeldRewards& operator=(const HeldRewards&) = delete;

  void Deliver(size_t request) { rewards_.at(request)(); }
  std::vector<std::string> placements;

 private:
  std::vector<std::function<void()>> rewards_;
};

class RewardedChipPadTest : public ::testing::Test {
 protected:
  void StandOn(const char* pad) {
    game.Object("Player").transform().set_position(game.Object(pad).transform().position());
  }
  void StepOff() { game.Object("Player").transform().set_position({-10, 0.08f, 4}); }
  float Bar() { return game.Get<Image>("Canvas/AdFillBar/Fill").fillAmount; }

  test::ShippedGame game{"GamePlay", {{"ActiveChip", 2}}};
};

// On a fresh install chip 0 counts as held: its pad says so without a video.
TEST_F(RewardedChipPadTest, TheHeldChipsPadShowsTheAlreadyHeldDialogue) {
  game.RunFor(0.1);
  StandOn("RewardedChipPads/Pad0");
  game.RunFor(5.3);
  EXPECT_TRUE(game.IsShown("Canvas/AlreadyHaveChipAdDialogue"));
  EXPECT_TRUE(game.IsShown("Canvas/AlreadyHaveChipAdDialogue/Chip0"));
  EXPECT_FALSE(game.IsShown("Canvas/AlreadyHaveChipAdDialogue/Chip1"));
  EXPECT_FALSE(game.IsShown("Canvas/ChipAdDialogue"));
}

// Stepping off before the bar is full resets it; the next visit fills from 0 again.
TEST_F(RewardedChipPadTest, SteppingOffRestartsTheFillAndAVideoGrantsThePadsChip) {
  game.RunFor(0.1);
  StandOn("RewardedChipPads/Pad1");
  game.RunFor(4.5);
  EXPECT_GT(Bar(), 0.8f);
  StepOff();
  game.RunFor(0.2);
  EXPECT_EQ(Bar(), 0);
  StandOn("RewardedChipPads/Pad1");
  game.RunFor(4.5);
  EXPECT_FALSE(game.IsShown("Canvas/ChipAdDialogue"));
  game.RunFor(0.8);
  ASSERT_TRUE(game.IsShown("Canvas/ChipAdDialogue"));

  test::InstantRewards rewards;
  ASSERT_TRUE(game.Click("Canvas/ChipAdDialogue/WatchButton"));
  EXPECT_EQ(rewards.last, "rewarded_chip");
  EXPECT_EQ(Prefs::GetInt("RewardedChip", -1), 1);
  EXPECT_EQ(Prefs::GetInt("IsRewardedChip", -1), 1);
  EXPECT_FALSE(Prefs::HasKey("ActiveChip"));
  EXPECT_FALSE(game.IsShown("Canvas/ChipAdDialogue"));
  EXPECT_TRUE(game.Object("Canvas/RewardGrantedDialog/Chip1").activeSelf());
  EXPECT_FALSE(game.Object("Canvas/RewardGrantedDialog/Chip0").activeSelf());
  game.RunFor(0.7);
  EXPECT_TRUE(game.IsShown("Canvas/RewardGrantedDialog"));
}

// Every pad binds the dialogue's one watch button: a click asks for one video while the
// player stands on a pad and none once they have stepped off; the reward goes to the pad
// the player stands on when it arrives.
TEST_F(RewardedChipPadTest, TheWatchButtonAsksForOneVideoAndItsRewardGoesToTheCurrentPad) {
  HeldRewards rewards;
  game.RunFor(0.1);
  StandOn("RewardedChipPads/Pad1");
  game.RunFor(5.3);
  ASSERT_TRUE(game.IsShown("Canvas/ChipAdDialogue"));
  ASSERT_TRUE(game.Click("Canvas/ChipAdDialogue/WatchButton"));
  EXPECT_EQ(rewards.placements, std::vector<std::string>{"rewarded_chip"});

  StepOff();
  game.RunFor(0.2);
  ASSERT_TRUE(game.Click("Canvas/ChipAdDialogue/WatchButton"));
  EXPECT_EQ(rewards.placements.size(), 1u);

  StandOn("RewardedChipPads/Pad2");
  game.RunFor(0.2);
  rewards.Deliver(0);
  EXPECT_EQ(Prefs::GetInt("RewardedChip", -1), 2);
  EXPECT_TRUE(game.Object("Canvas/RewardGrantedDialog/Chip2").activeSelf());
  EXPECT_FALSE(game.Object("Canvas/RewardGrantedDialog/Chip1").activeSelf());
}

}  // namespace
}  // namespace dz
