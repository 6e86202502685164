// The whole game from launch, headless: the first scene's bar, the main menu's panels, the
// gameplay scene with the choices made, and the way back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "flow/character_manager.h"
#include "flow/menu_test_scene.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {

TEST(SceneFlowTest, FromLaunchThroughTheMenuToPlayAndBack) {
  test::ShippedGame game{"Splash"};
  game.RunFor(5.2);
  ASSERT_EQ(game.SceneName(), "MainMenu");
  const struct {
    const char* button;
    double wait;
  } path[] = {
      {"Menu/PlayButton", 0.1},
      {"ModeSelection/ClassicModeButton", 8.2},
      {"CharacterSelection/NextItemButton", 0.1},  // the second character
      {"CharacterSelection/NextButton", 8.2},
      {"ChairSelection/NextButton", 0.1},
      {"TableSelection/NextButton", 0.1},
      {"ChipSelection/NextItemButton", 0.1},  // the second chip
      {"ChipSelection/NextButton", 5.2},
  };
  for (const auto& step : path) {
    SCOPED_TRACE(step.button);
    ASSERT_TRUE(game.Click(std::string("Canvas/") + step.button));
    game.RunFor(step.wait);
  }
  ASSERT_EQ(game.SceneName(), "GamePlay");
  EXPECT_EQ(Prefs::GetInt("ActivePlayer"), 1);
  EXPECT_EQ(Prefs::GetInt("ActiveChip"), 1);
  EXPECT_EQ(Prefs::GetInt("ActiveChair"), 0);
  EXPECT_EQ(Prefs::GetInt("ActiveTable"), 0);
  CharacterManager* characters = CharacterManager::Instance.get();
  ASSERT_NE(characters, nullptr);
  ASSERT_NE(characters->ActivePlayer.get(), nullptr);
  EXPECT_EQ(characters->ActivePlayer.get(), characters->ActivePlayers[1].get());
  EXPECT_TRUE(characters->ActivePlayer->gameObject().activeInHierarchy());

  game.Object("Canvas/PausePanel").SetActive(true);
  ASSERT_TRUE(game.Click("Canvas/PausePanel/Window/MenuButton"));
  game.RunFor(4);
  EXPECT_EQ(game.SceneName(), "MainMenu");
  EXPECT_EQ(Prefs::GetInt("ActivePlayer"), 1);
  EXPECT_EQ(Prefs::GetInt("ActiveChip"), 1);
  EXPECT_EQ(game.errorCount(), 0);
}

}  // namespace
}  // namespace dz
