// The table game end to end on the shipped gameplay scene, played by a scenario file as a
// player would: walk into a chair's zone, press Play, tap three chips of the own board to
// hide the bombs, tap the opponent's chips until the game ends, press the end screen's
// button, and the gameplay scene loads again.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Each opponent chip is tapped four times 2.5 s apart: a turn comes back every 8 s, so one
// of the taps lands while the player may play, and the later ones find the chip revealed.
// `trapAfter`: seconds from seating to the first bomb; the board camera takes 2 s to arrive.
// `endButton`: the end screen's button to press, or empty to stop at the end screen.
std::string TableStory(const std::string& endButton, const std::string& trapAfter = "3") {
  std::string story = R"(wait 1
walk_to TableGame_3x3/ChairZone
wait_for 5 PlayButton
press PlayButton
wait_for 10 ExitButton
wait )" + trapAfter + R"(
tap_object TableGame_3x3/PlayerBoard/Pivot/Tile_0_0
tap_object TableGame_3x3/PlayerBoard/Pivot/Tile_0_1
tap_object TableGame_3x3/PlayerBoard/Pivot/Tile_0_2
wait 10.5
)";
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      for (int k = 0; k < 4; ++k)
        story += "tap_object TableGame_3x3/AIBoard/Pivot/Tile_" + std::to_string(r) + "_" + std::to_string(c) + "\nwait 2.5\n";
  if (endButton.empty()) return story + "quit\n";
  // The rating panel stays away (a first run's first minutes, a table round); the end
  // screen's button waits for its advert to go.
  story += "wait_for 10 " + endButton + "\npress " + endButton + "\nwait 8\nquit\n";
  return story;
}

TEST(TableGameStoryTest, FromTheChairToTheEndScreenAndBackIntoTheGameplayScene) {
  test::TempFolder folder;
  const fs::path data = folder.Path() / "data";
  const fs::path script = folder.Path() / "story.txt";
  const fs::path log = folder.Path() / "run.log";
  // With seed 1 the opponent loses its third heart first: the win screen's Next button.
  std::ofstream(script) << TableStory("NextButton");
  const test::Outcome outcome = test::RunInProcess({"--headless", "--data-dir", data.string(), "--script",
                                                    script.string(), "--seed", "1", "--log-file", log.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string text = test::ReadWholeFile(log);
  EXPECT_NE(text.find("Trap Making Started"), std::string::npos);
  EXPECT_NE(text.find("💣 Bomb Placed (3/3)"), std::string::npos);
  EXPECT_NE(text.find("🎮 Round Started"), std::string::npos);
  EXPECT_NE(text.find("🟢 Player tapped AI tile"), std::string::npos);
  EXPECT_NE(text.find("PLAYER WIN"), std::string::npos) << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
  // The scene started twice: the spawner's first DeduzIzo comes twice, the start credit too.
  int firstSpawns = 0;
  for (size_t at = text.find("spawned"); at != std::string::npos; at = text.find("spawned", at + 1))
    firstSpawns += text.compare(text.find('(', at), 4, "(#1)") == 0;
  EXPECT_EQ(firstSpawns, 2);
  EXPECT_EQ(test::ReportField(outcome.out, "cash"), "2000");
}

// Bombs hidden before the board camera has arrived once left the board tilted over the
// opponent's near row for the whole round: its chips could not be revealed, and once only
// they were left the game could never end.
TEST(TableGameStoryTest, ATrapHiddenWhileTheBoardCameraIsStillOnItsWayStillEndsTheGame) {
  test::TempFolder folder;
  const fs::path script = folder.Path() / "story.txt";
  const fs::path log = folder.Path() / "run.log";
  std::ofstream(script) << TableStory("", "0.2");
  const test::Outcome outcome =
      test::RunInProcess({"--headless", "--data-dir", (folder.Path() / "data").string(), "--script", script.string(),
                          "--seed", "1", "--log-file", log.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const std::string text = test::ReadWholeFile(log);
  EXPECT_NE(text.find("💣 Bomb Placed (3/3)"), std::string::npos);
  EXPECT_EQ(text.find("❌ Player tried to tap wrong board!"), std::string::npos);
  EXPECT_TRUE(text.find("PLAYER WIN") != std::string::npos || text.find("PLAYER LOSE") != std::string::npos)
      << text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
}

}  // namespace
}  // namespace dz
