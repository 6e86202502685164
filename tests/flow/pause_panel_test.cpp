#include "flow/pause_panel.h"

#include <gtest/gtest.h>

#include "flow/hud_test_scene.h"
#include "flow/menu_test_scene.h"
#include "support/audio_recording.h"
#include "platform/core/time.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"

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

// CONTROLS opens the controls page over the pause panel; BACK returns to the panel with the
// game still paused, and the panel opens on its own page the next time.
TEST(PausePanelTest, TheControlsButtonOpensTheHelpPageAndBackReturnsToThePanel) {
  AudioRecording audio;
  Engine engine;
  test::HudScene scene(engine);
  UI_Handler& hud = scene.hud();
  hud.TogglePausePanel(true);
  engine.RunFor(0.5);  // faded in
  const Vec2 resume =
      scene.Get<RectTransform>("PausePanel/Window/ResumeButton").ScreenRect().center();
  ASSERT_EQ(UiRaycast(engine, resume), &scene.Get<Button>("PausePanel/Window/ResumeButton"));

  ASSERT_TRUE(scene.Click("PausePanel/Window/ControlsButton"));
  EXPECT_TRUE(scene.IsShown("PausePanel/HelpPage"));
  EXPECT_NE(UiRaycast(engine, resume), &scene.Get<Button>("PausePanel/Window/ResumeButton"));
  ASSERT_TRUE(scene.Click("PausePanel/HelpPage/BackButton"));
  EXPECT_FALSE(scene.IsShown("PausePanel/HelpPage"));
  EXPECT_TRUE(scene.IsShown("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 0);

  ASSERT_TRUE(scene.Click("PausePanel/Window/ControlsButton"));
  hud.ResumeGame();
  hud.TogglePausePanel(true);
  EXPECT_FALSE(scene.IsShown("PausePanel/HelpPage"));
  hud.ResumeGame();
  EXPECT_EQ(Time::timeScale(), 1);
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
