// The autopilot started at the first scene goes through the menu to the gameplay scene and
// plays there.
#include <gtest/gtest.h>

#include <string>

#include "app/autopilot_menu.h"
#include "app_test_support.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_scene.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

TEST(AutopilotMenuTest, FromTheFirstSceneThroughTheMenuToPlay) {
  test::TempFolder folder;
  const auto log = folder.Path() / "run.log";
  const test::Outcome outcome = test::RunInProcess(
      {"--headless", "--autopilot", "--scene", "Splash", "--seconds", "90", "--seed", "1",
       "--data-dir", (folder.Path() / "data").string(), "--log-file", log.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string text = test::ReadWholeFile(log);
  const auto pressedStart = text.find("Autopilot: pressed Canvas/ChipSelection/NextButton");
  ASSERT_NE(pressedStart, std::string::npos);
  // The gameplay scene started after the menu: its backpack equips the stored weapon.
  EXPECT_NE(text.find("CurrentSelectedWeapon loaded: 0", pressedStart), std::string::npos);
  EXPECT_NE(text.find("DeduzIzoSpawner: spawned ", pressedStart), std::string::npos);
  const auto data = folder.Path() / "data" / "prefs.sqlite";
  EXPECT_EQ(test::ReadSavedInt(data, "ActivePlayer"), 1);
  EXPECT_EQ(test::ReadSavedInt(data, "ActiveChip"), 1);
}

// A menu button under a loading panel is not up for a player: the pilot presses it only once
// a tap at its centre would reach it.
TEST(AutopilotMenuTest, PressesAMenuButtonOnlyOnceATapWouldReachIt) {
  test::ScreenSizeGuard screenGuard;
  Screen::SetSize(1280, 720);
  Engine engine;
  GameObject& canvas = test::MakePixelCanvas(engine);
  GameObject& menu = test::MakeBox(engine, canvas, "Menu", 0, 0, 1280, 720);
  Button& play =
      test::MakeBox(engine, menu, "PlayButton", 540, 300, 200, 100).AddComponent<Button>();
  int clicks = 0;
  play.onClick.Add([&clicks] { ++clicks; });
  GameObject& loading = test::MakeBox(engine, canvas, "LoadingPanel", 0, 0, 1280, 720);
  loading.AddComponent<Image>();
  engine.Step(1.0 / 60);

  AutopilotMenuPilot pilot(engine);
  double now = 0;
  for (; now < 2; now += 0.1) EXPECT_TRUE(pilot.Tick(now, false));
  EXPECT_EQ(clicks, 0);
  loading.SetActive(false);
  for (; now < 3; now += 0.1) pilot.Tick(now, false);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(pilot.pressed(), 1);
}

}  // namespace
}  // namespace dz
