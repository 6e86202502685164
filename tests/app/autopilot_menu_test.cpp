// The autopilot started at the first scene goes through the menu to the gameplay scene and
// plays there.
#include <gtest/gtest.h>

#include <string>

#include "app_test_support.h"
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

}  // namespace
}  // namespace dz
