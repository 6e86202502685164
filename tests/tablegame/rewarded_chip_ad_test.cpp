// The rewarded-chip pads of the shipped gameplay scene: the bar fills while the player
// stands on a pad, then the dialogue for the pad's chip; a watched video grants the chip.
#include "tablegame/rewarded_chip_ad.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/menu_test_scene.h"
#include "flow/rewarded_test_ads.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"

namespace dz {
namespace {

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

}  // namespace
}  // namespace dz
