#include "flow/pause_panel.h"

#include <gtest/gtest.h>

#include "economy/deduzizo_data.h"
#include "flow/hud_test_scene.h"
#include "platform/audio/audio_clip.h"
#include "platform/content/assets.h"
#include "support/audio_recording.h"
#include "support/game_world.h"
#include "platform/core/time.h"

namespace dz {
namespace {

// The pause panel, and the win and lose screens that carry its buttons: leaving restarts
// the game's time and shows the loading screen that changes scene.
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
    ASSERT_TRUE(scene.Click(c.button));
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(scene.IsShown(c.loading));
    scene.Object(c.screen).SetActive(false);
  }
}

// From the shipped gameplay scene, the pause panel's menu button leads back to the main menu
// (its loading screen once named a scene that no build list holds, and the player stayed).
TEST(PausePanelTest, TheMenuButtonReachesTheMainMenuOfTheShippedGame) {
  AudioRecording audio;
  const auto content = ContentPaths::BuiltIn();
  ASSERT_TRUE(DeduzIzoCatalogue::Load(content / "catalogue.json"));
  test::GameWorld world;
  ContentLibrary library(world.engine());
  ASSERT_TRUE(library.Load(content));
  Assets::SetLibrary(&library);
  ASSERT_TRUE(world.engine().scenes().LoadImmediately("GamePlay"));
  world.RunFor(0.5);
  UI_Handler* hud = UI_Handler::Instance.get();
  ASSERT_NE(hud, nullptr);
  hud->PausePanel->SetActive(true);
  Transform* menu = hud->transform().Find("PausePanel/Window/MenuButton");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->gameObject().GetComponent<Button>()->Click());
  world.RunFor(4);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1);
  Assets::SetLibrary(nullptr);
}

}  // namespace
}  // namespace dz
