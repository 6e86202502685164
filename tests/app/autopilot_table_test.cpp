// The autopilot's table games on the shipped gameplay scene.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

TEST(AutopilotTableTest, TenSeededMinutesPlayAWholeTableGameAndTheReportCountsIt) {
  test::TempFolder folder;
  const test::Outcome outcome = test::RunInProcess(
      {"--headless", "--autopilot", "--seconds", "600", "--seed", "1", "--data-dir", folder.Path().string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // The value is read as a number, one word, a number, two words and a number. A value of another
  // shape leaves the remaining counts at 0, which fails the checks below.
  std::istringstream line(test::ReportField(outcome.out, "table games"));
  int played = 0, won = 0, lost = 0;
  std::string word;
  line >> played >> word >> won >> word >> word >> lost;
  EXPECT_GE(played, 1) << outcome.out;
  EXPECT_GE(won + lost, 1) << outcome.out;
  // Not an equality: a game may have been counted as played without a win or a loss.
  EXPECT_LE(won + lost, played) << outcome.out;
}

}  // namespace
}  // namespace dz
