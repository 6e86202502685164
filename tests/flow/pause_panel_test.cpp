#include "flow/pause_panel.h"

#include <gtest/gtest.h>

#include "flow/hud_test_scene.h"
#include "flow/menu_test_scene.h"
#include "support/audio_recording.h"
#include "platform/core/time.h"

namespace dz {
namespace {

// The pause panel, and the win and lose screens that carry its buttons: leaving ends the
// pause, restarts the game's time and shows the loading screen that changes scene. (An
// advert flow still holding the game when the button is pressed gives it back running only
// once the pause has ended.)
TEST(PausePanelTest, LeavingButtonsRestartTimeAndShowTheirLoadingScreen) {
  AudioRecording audio;
  Engine engine;
  test::HudScene scene(engine);
  const struct {
    const char* screen;
    const char* button;
    const char* loading;
  } cases[] = {
      {"PausePanel", "PausePanel/Window/MenuButton", "LoadingMenu"},
      {"WinScreen", "WinScreen/Window/NextButton", "LoadingGameplay"},
      {"WinScreen", "WinScreen/Window/MenuButton", "LoadingMenu"},
      {"LoseScreen", "LoseScreen/Window/RetryButton", "LoadingGameplay"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    scene.Object("LoadingMenu").SetActive(false);
    scene.Object("LoadingGameplay").SetActive(false);
    scene.Object(c.screen).SetActive(true);
    Time::set_timeScale(0.001f);  // as the end screens leave it
    scene.hud().isPaused = true;
    ASSERT_TRUE(scene.Click(c.button));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(scene.hud().isPaused);
    EXPECT_TRUE(scene.IsShown(c.loading));
    scene.Object(c.screen).SetActive(false);
  }
}

// From the shipped gameplay scene, the pause panel's menu button leads back to the main menu
// (its loading screen once named a scene that no build list holds, and the player stayed).
TEST(PausePanelTest, TheMenuButtonReachesTheMainMenuOfTheShippedGame) {
  test::ShippedGame game{"GamePlay"};
  game.RunFor(0.5);
  game.Object("Canvas/PausePanel").SetActive(true);
  ASSERT_TRUE(game.Click("Canvas/PausePanel/Window/MenuButton"));
  game.RunFor(4);
  EXPECT_EQ(game.SceneName(), "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace dz
