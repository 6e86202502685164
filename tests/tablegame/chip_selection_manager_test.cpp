// The chip the tiles use, kept across scenes by one chip manager.
#include "tablegame/chip_selection_manager.h"

#include <gtest/gtest.h>

#include "flow/menu_test_scene.h"
#include "platform/core/scene.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {

// The chip manager outlives the menu; coming back to the menu, its second copy removes
// itself and the first keeps its chip.
TEST(ChipSelectionManagerTest, ASecondCopyDestroysItself) {
  test::ShippedGame game{"MainMenu", {{"SelectedChipId", 2}, {"IsRewardedChip", 1}}};
  ChipSelectionManager* first = ChipSelectionManager::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->CurrentChipId, 2);
  EXPECT_TRUE(first->IsRewardedChip);
  first->SetRewardedChip(1);
  EXPECT_EQ(Prefs::GetInt("RewardedChip"), 1);
  EXPECT_FALSE(Prefs::HasKey("ActiveChip"));  // a grant deletes the normal choice
  for (const char* scene : {"GamePlay", "MainMenu"}) {
    SCOPED_TRACE(scene);
    SceneManager::LoadScene(scene);
    game.RunFor(0.1);
    EXPECT_EQ(ChipSelectionManager::Instance.get(), first);
    EXPECT_EQ(game.engine().FindObjectsOfType<ChipSelectionManager>().size(), 1u);
  }
  EXPECT_EQ(first->CurrentChipId, 1);
}

}  // namespace
}  // namespace dz
