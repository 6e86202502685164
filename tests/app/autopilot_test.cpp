// The autopilot plays the shipped gameplay scene unattended.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app_test_support.h"
#include "platform/storage/prefs.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// `seconds` is simulated time. The run reads and writes its preferences in `data`, so two runs
// that should start alike need separate folders.
test::Outcome RunAutopilot(const fs::path& data, const std::string& seconds,
                           const std::string& seed) {
  return test::RunInProcess({"--headless", "--autopilot", "--seconds", seconds, "--seed", seed,
                             "--data-dir", data.string()});
}

// The report without the lines that measure the machine rather than the game.
std::string GameLines(const std::string& report) {
  std::istringstream in(report);
  std::string line, kept;
  while (std::getline(in, line)) {
    // A line is dropped when one of these words appears anywhere in it, label or value.
    if (line.find("wall time") == std::string::npos && line.find("speed") == std::string::npos &&
        line.find("memory") == std::string::npos) {
      kept += line + '\n';
    }
  }
  return kept;
}

TEST(AutopilotTest, TenMinutesEndRicherWithABaseHoldingDeduzIzos) {
  test::TempFolder folder;
  const test::Outcome outcome = RunAutopilot(folder.Path(), "600", "1");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // A value such as "1000 / 5000" splits into start 1000, the slash and end 5000.
  std::istringstream cash(test::ReportField(outcome.out, "cash start / end"));
  int start = 0, end = 0;
  char slash = 0;
  cash >> start >> slash >> end;
  EXPECT_GT(end, start) << outcome.out;
  // stoi reads the leading number and ignores the text after it. A missing report line gives "",
  // on which it throws, and that fails the test too.
  EXPECT_GT(std::stoi(test::ReportField(outcome.out, "base holds")), 0) << outcome.out;
  EXPECT_NE(test::ReportField(outcome.out, "autopilot").find("purchases"), std::string::npos);

  // The rivals lived alongside: they bought, and robbed someone.
  std::istringstream rivals(test::ReportField(outcome.out, "rivals"));
  int count = 0, purchases = 0;
  char paren = 0;
  rivals >> count >> paren >> purchases;
  EXPECT_EQ(count, 3) << outcome.out;
  EXPECT_GT(purchases, 0) << outcome.out;
  std::istringstream thefts(test::ReportField(outcome.out, "rival thefts"));
  int fromPlayer = 0, fromRivals = 0;
  std::string words;
  // Three words stand between the two counts, and each read into `words` overwrites the last. Only
  // the sum is checked, so it does not matter whom the rivals robbed.
  thefts >> fromPlayer >> words >> words >> words >> fromRivals;
  EXPECT_GT(fromPlayer + fromRivals, 0) << outcome.out;

  // A table game's end reloads the gameplay scene, whose hub counts from 0 again: the
  // autopilot's count covers the whole run, more than the last scene's hub bought.
  ASSERT_GT(std::stoi(test::ReportField(outcome.out, "table games")), 0) << outcome.out;
  const int runPurchases = std::stoi(test::ReportField(outcome.out, "autopilot"));
  // The first of the three numbers is the bought count: "5 / 2 / 1" gives 5.
  const int lastSceneBought = std::stoi(test::ReportField(outcome.out, "bought / sold / stolen"));
  EXPECT_GT(runPurchases, lastSceneBought) << outcome.out;
}

TEST(AutopilotTest, TheSameSeedPlaysTheSameGame) {
  // A shared folder would let the second run start from the first one's saved preferences.
  test::TempFolder first, second;
  const test::Outcome a = RunAutopilot(first.Path(), "90", "3");
  const test::Outcome b = RunAutopilot(second.Path(), "90", "3");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(GameLines(a.out), GameLines(b.out));
}

TEST(AutopilotTest, TheReportCountsThisRunWhateverTheStoredCountersHold) {
  test::TempFolder fresh, played;
  {
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(played.Path() / "prefs.sqlite");
    for (const char* key : {"DeduzIzoBoughtCount", "DeduzIzoSoldCount", "DeduzIzoStolenCount"}) {
      store->SetInt(key, 500);  // an earlier run's counts
    }
    ASSERT_TRUE(store->Save());
  }
  // Same seed and length for both, so the stored counters are the only difference between the
  // runs.
  const test::Outcome a = RunAutopilot(fresh.Path(), "90", "3");
  const test::Outcome b = RunAutopilot(played.Path(), "90", "3");
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  const std::string counted = test::ReportField(a.out, "autopilot");
  EXPECT_GT(std::stoi(counted), 0) << a.out;  // it bought something: the counts can differ
  EXPECT_EQ(test::ReportField(b.out, "autopilot"), counted) << b.out;
}

TEST(AutopilotTest, AScriptAndTheAutopilotDoNotShareTheControls) {
  const test::Outcome outcome =
      test::RunInProcess({"--headless", "--autopilot", "--script", "play.txt"});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.err.find("--autopilot and --script"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace dz
