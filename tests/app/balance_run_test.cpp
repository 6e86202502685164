// The simulated players in a real run of the shipped gameplay scene, seen through the trace a
// balance seed writes, and the balance run's verdict from its child processes.
#include <gtest/gtest.h>

#include "app/balance_trace.h"
#include "app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Plays one run inside the test process and reads back its trace. The data folder and the trace
// file are both named after policy and seed, so two runs with the same pair need different parent
// folders, or the second would start on what the first one saved. A bad exit code is only recorded
// and the trace is read anyway, so callers must check the optional before using it.
std::optional<BalanceTrace> PlayTraced(const fs::path& folder, const std::string& policy,
                                       const std::string& seed, const std::string& seconds) {
  const fs::path trace = folder / (policy + "-" + seed + ".json");
  const test::Outcome outcome = test::RunInProcess(
      {"--headless", "--policy", policy, "--seed", seed, "--seconds", seconds, "--data-dir",
       (folder / (policy + "-" + seed)).string(), "--balance-trace", trace.string()});
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  return ReadTrace(trace);
}

TEST(BalanceRunTest, TheIdlePlayerKeepsItsStartCashAndReachesNothing) {
  test::TempFolder folder;
  const std::optional<BalanceTrace> idle = PlayTraced(folder.Path(), "idle", "3", "31");
  ASSERT_TRUE(idle.has_value());
  EXPECT_EQ(idle->seed, 3u);
  EXPECT_EQ(idle->milestones.firstPurchase, std::nullopt);
  EXPECT_EQ(idle->milestones.firstCollection, std::nullopt);
  // 31 seconds hold the samples at 0, 10, 20 and 30; the extra second keeps the last one clear of
  // the run's end.
  ASSERT_EQ(idle->samples.size(), 4u);  // every 10 s from the start
  for (const BalanceSample& s : idle->samples) {
    EXPECT_EQ(s.cash, 1000) << s.seconds;  // the scene's start credit, nothing spent
    EXPECT_EQ(s.rivalWallets.size(), 3u) << s.seconds;
  }
  // Samples fall on frames, not on exact seconds; 0.05 s is three frames at 60 a second.
  EXPECT_NEAR(idle->samples[3].seconds, 30, 0.05);
}

TEST(BalanceRunTest, TheNewcomerBuysPlaysTheSameWayForASeedAndDifferentlyForAnother) {
  test::TempFolder folder;
  const std::optional<BalanceTrace> first = PlayTraced(folder.Path(), "newcomer", "5", "40");
  // A folder of its own gives the repeat an empty data folder, like the first run's.
  const std::optional<BalanceTrace> again =
      PlayTraced(folder.Path() / "again", "newcomer", "5", "40");
  const std::optional<BalanceTrace> other = PlayTraced(folder.Path(), "newcomer", "6", "40");
  ASSERT_TRUE(first && again && other);
  ASSERT_TRUE(first->milestones.firstPurchase.has_value());
  // The probe sees the purchase when the cash drops by the price: the 10-second samples agree.
  EXPECT_LT(first->samples.back().cash, 1000);
  // Comparing the JSON text covers everything a trace file stores, not just the fields named here.
  EXPECT_EQ(TraceToJson(*first), TraceToJson(*again));
  EXPECT_NE(TraceToJson(*first), TraceToJson(*other));
}

// Uses the real executable, because the verdict comes from its child processes. The plain scene
// takes the place of GamePlay, and neither seed gets a purchase there. At 91 seconds the run just
// outlasts the 90 s collection target, so both targets are judged.
TEST(BalanceRunTest, ANewcomerWhoCannotBuyFailsTheRunNamingEachSeed) {
  test::TempFolder folder;
  const fs::path content = folder.Path() / "content";
  test::WriteTestContent(content, {{"GamePlay", test::kPlainScene}});
  const fs::path plot = folder.Path() / "plot.png";
  const test::ProcessResult result =
      test::RunDeduzIzoBinary({"--balance", "--seeds", "4-5", "--seconds", "91", "--content",
                               content.string(), "--plot", plot.string()},
                              folder.Path());
  EXPECT_EQ(result.exitCode, 1) << result.err;
  // The padding is part of the expected text, so a change to the table's column width must be made
  // here too.
  EXPECT_NE(result.out.find(
                "first purchase within 30 s              MISSED: seed 4 (never) seed 5 (never)"),
            std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find(
                "first collection within 90 s            MISSED: seed 4 (never) seed 5 (never)"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(plot));
  // Only the PNG was named; the SVG lands beside it under the same stem.
  EXPECT_TRUE(fs::exists(folder.Path() / "plot.svg"));
}

}  // namespace
}  // namespace dz
