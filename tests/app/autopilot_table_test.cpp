// The autopilot's table games on the shipped gameplay scene.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

// Seed 2 once hid its bombs before the board camera had arrived; its first game could then
// never end and was given up after four minutes.
TEST(AutopilotTableTest, TenSeededMinutesPlayWholeTableGamesAndTheReportCountsThem) {
  for (const char* seed : {"1", "2"}) {
    SCOPED_TRACE(std::string("seed ") + seed);
    test::TempFolder folder;
    const std::string log = (folder.Path() / "run.log").string();
    const test::Outcome outcome =
        test::RunInProcess({"--headless", "--autopilot", "--seconds", "600", "--seed", seed, "--data-dir",
                            (folder.Path() / "data").string(), "--log-file", log});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    std::istringstream line(test::ReportField(outcome.out, "table games"));
    int played = 0, won = 0, lost = 0;
    std::string word;
    line >> played >> word >> won >> word >> word >> lost;
    EXPECT_GE(played, 1) << outcome.out;
    EXPECT_GE(won + lost, 1) << outcome.out;
    EXPECT_LE(won + lost, played) << outcome.out;
    EXPECT_EQ(test::ReadWholeFile(log).find("[autopilot] table game given up"), std::string::npos);
  }
}

}  // namespace
}  // namespace dz
