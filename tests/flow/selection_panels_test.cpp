// The main menu's chair, table and chip carousels and their item locks, on the shipped main
// menu.
#include "flow/selection_panels.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/item_lock_controller.h"
#include "flow/menu_test_scene.h"
#include "flow/rewarded_test_ads.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {

constexpr const char* kPanels[] = {"ChairSelection", "TableSelection", "ChipSelection"};

// Opens a panel for the first time: its Start runs.
void Open(test::ShippedGame& game, const std::string& panel) {
  game.Object("Canvas/" + panel).SetActive(true);
  game.RunFor(0.05);
}

TEST(SelectionPanelsTest, OpeningThePanelsResetsTheStoredChoices) {
  test::ShippedGame game{"MainMenu", {{"ActiveChair", 1}, {"ActiveTable", 1}, {"ActiveChip", 2}}};
  for (const char* panel : kPanels) Open(game, panel);
  for (const char* key : {"ActiveChair", "ActiveTable", "ActiveChip"})
    EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
}

// Stepping wraps both ways; Next shows only for an unlocked model; the models unlocked in
// the scene are stored as unlocked, the last one of each panel starts locked.
TEST(SelectionPanelsTest, StepsWrapAndNextShowsOnlyForUnlockedModels) {
  test::ShippedGame game{"MainMenu"};
  for (const char* panel : kPanels) {
    SCOPED_TRACE(panel);
    const std::string root = std::string("Canvas/") + panel;
    Open(game, panel);
    auto& carousel = *game.Object(root).GetComponent<SelectionPanel>();
    const int count = carousel.GetCharacterCount();
    ASSERT_GE(count, 2);
    ASSERT_TRUE(game.Click(root + "/PreviousButton"));
    EXPECT_EQ(carousel.GetCurrentCharacterIndex(), count - 1);
    EXPECT_FALSE(game.IsShown(root + "/NextButton"));  // the last model is locked
    EXPECT_TRUE(game.IsShown(root + "/Items/Item" + std::to_string(count - 1) + "/Lock"));
    ASSERT_TRUE(game.Click(root + "/NextItemButton"));
    EXPECT_EQ(carousel.GetCurrentCharacterIndex(), 0);
    EXPECT_TRUE(game.IsShown(root + "/NextButton"));
    EXPECT_TRUE(game.IsShown(root + "/Items/Item0"));
    EXPECT_FALSE(game.IsShown(root + "/Items/Item" + std::to_string(count - 1)));
    const auto& lock = game.Get<ItemLockController>(root + "/Items/Item0");
    EXPECT_EQ(Prefs::GetInt(lock.Key()), 1) << lock.Key();
  }
}

// Each model's video button and preview follow its lock: the video only for a locked model,
// whose preview is a silhouette; once unlocked by a video, neither.
TEST(SelectionPanelsTest, TheVideoShowsOnlyForALockedModelWhosePreviewIsDark) {
  test::ShippedGame game{"MainMenu"};
  for (const char* panel : kPanels) {
    SCOPED_TRACE(panel);
    const std::string root = std::string("Canvas/") + panel;
    Open(game, panel);
    const int count = game.Get<SelectionPanel>(root).GetCharacterCount();
    for (int i = 0; i < count; ++i) {
      SCOPED_TRACE(i);
      const auto& lock = game.Get<ItemLockController>(root + "/Items/Item" + std::to_string(i));
      const bool isLocked = i == count - 1;  // the last model of each panel starts locked
      ASSERT_EQ(lock.islocked, isLocked);
      EXPECT_EQ(game.IsShown(root + "/UnlockButton"), isLocked);
      EXPECT_EQ(game.IsShown(root + "/NextButton"), !isLocked);
      ASSERT_TRUE(lock.Preview);
      EXPECT_EQ(lock.Preview->silhouette, isLocked);
      if (i + 1 < count) {
        ASSERT_TRUE(game.Click(root + "/NextItemButton"));
      }
    }
    test::InstantRewards rewards;
    ASSERT_TRUE(game.Click(root + "/UnlockButton"));
    EXPECT_FALSE(game.IsShown(root + "/UnlockButton"));
    EXPECT_TRUE(game.IsShown(root + "/NextButton"));
    const auto& last = game.Get<ItemLockController>(root + "/Items/Item" + std::to_string(count - 1));
    EXPECT_FALSE(last.Preview->silhouette);
  }
}

// Without the ads facade the unlock button stores the choice but unlocks nothing; with a
// watched video the model is unlocked for good, in a later run too.
TEST(SelectionPanelsTest, AnUnlockByVideoSurvivesARestart) {
  {
    test::ShippedGame game{"MainMenu"};
    Open(game, "ChairSelection");
    ASSERT_TRUE(game.Click("Canvas/ChairSelection/PreviousButton"));
    ASSERT_TRUE(game.Click("Canvas/ChairSelection/UnlockButton"));  // no ads facade
    EXPECT_EQ(Prefs::GetInt("ActiveChair"), 1);
    EXPECT_EQ(Prefs::GetInt("Chair_1"), 0);
    EXPECT_FALSE(game.IsShown("Canvas/ChairSelection/NextButton"));
    test::InstantRewards rewards;
    ASSERT_TRUE(game.Click("Canvas/ChairSelection/UnlockButton"));
    EXPECT_EQ(rewards.last, "chair_selection");
    EXPECT_EQ(Prefs::GetInt("Chair_1"), 1);
    EXPECT_TRUE(game.IsShown("Canvas/ChairSelection/NextButton"));
    EXPECT_FALSE(game.IsShown("Canvas/ChairSelection/Items/Item1/Lock"));
  }
  test::ShippedGame later{"MainMenu", {{"Chair_1", 1}}};
  Open(later, "ChairSelection");
  ASSERT_TRUE(later.Click("Canvas/ChairSelection/PreviousButton"));
  EXPECT_TRUE(later.IsShown("Canvas/ChairSelection/NextButton"));
  EXPECT_FALSE(later.IsShown("Canvas/ChairSelection/Items/Item1/Lock"));
}

// Confirming a chip in the menu switches the tiles back from a granted rewarded chip.
TEST(SelectionPanelsTest, ConfirmingAChipLeavesTheRewardedOne) {
  test::ShippedGame game{"MainMenu", {{"IsRewardedChip", 1}, {"RewardedChip", 2}}};
  Open(game, "ChipSelection");
  auto& chips = game.Get<ChipSelection>("Canvas/ChipSelection");
  chips.NextCharacter();
  chips.CharacterSelect();
  EXPECT_EQ(Prefs::GetInt("ActiveChip", -1), 1);
  EXPECT_FALSE(Prefs::HasKey("IsRewardedChip"));
  EXPECT_FALSE(Prefs::HasKey("RewardedChip"));
}

}  // namespace
}  // namespace dz
