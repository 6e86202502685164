// The balance run's arithmetic: percentiles over seeds with milestones not reached, the cash
// at a mark, and the first-minute targets' verdict.
#include "app/balance_summary.h"

#include <gtest/gtest.h>

#include <limits>

namespace dz {
namespace {

using Values = std::vector<std::optional<double>>;

// The expected values follow rank = percent × count / 100, rounded up, in sorted order. For four
// values 10% gives 0.4, so rank 1 (10), and 90% gives 3.6, so rank 4 (40). An empty optional sorts
// after every number: with one seed in three arriving, 50% is rank 2, which is already "never".
TEST(BalanceSummaryTest, PercentilesCountAMilestoneNotReachedAsTheLatest) {
  const std::optional<double> never;
  const struct {
    Values values;
    double percent;
    std::optional<double> expected;
  } cases[] = {
      {{40, 10, 30, 20}, 50, 20},  // nearest rank, whatever the order
      {{40, 10, 30, 20}, 10, 10},   {{40, 10, 30, 20}, 90, 40},
      {{10, never, never}, 10, 10}, {{10, never, never}, 50, never},  // most seeds never got there
      {{10, 20, never}, 50, 20},    {{}, 50, never},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Percentile(c.values, c.percent), c.expected)
        << c.percent << "% of " << c.values.size();
  }
}

// Builds a trace with just the parts a test needs. Milestones left out stay empty, which means not
// reached.
BalanceTrace TraceOf(uint64_t seed, std::vector<BalanceSample> samples,
                     std::optional<double> firstPurchase = {},
                     std::optional<double> firstCollection = {}) {
  BalanceTrace trace;
  trace.seed = seed;
  trace.samples = std::move(samples);
  trace.milestones.firstPurchase = firstPurchase;
  trace.milestones.firstCollection = firstCollection;
  return trace;
}

TEST(BalanceSummaryTest, TheCashAtAMarkIsTheLastSampleBeforeIt) {
  const BalanceTrace trace =
      TraceOf(1, {{0, 1000, {500, 600}}, {10, 700, {500, 900}}, {20, 2500, {40, 900}}});
  // The third argument picks a rival by index; without it the player's cash is read. At mark 15
  // the sample from second 10 counts (700, or 900 for rival 1), and a sample exactly on the mark
  // counts too.
  EXPECT_EQ(CashAt(trace, 0), 1000);
  EXPECT_EQ(CashAt(trace, 15), 700);
  EXPECT_EQ(CashAt(trace, 20), 2500);
  EXPECT_EQ(CashAt(trace, 15, 1), 900);
  EXPECT_EQ(CashAt(trace, 20, 0), 40);
  EXPECT_EQ(CashAt(trace, 15, 2), std::nullopt);  // no third rival
  EXPECT_EQ(CashAt(trace, 45), std::nullopt);     // the run ended before the mark
  EXPECT_EQ(CashAt(TraceOf(2, {}), 0), std::nullopt);
}

// The limits are 30 s for the first purchase and 90 s for the first collection, both inclusive.
// Misses come grouped by milestone, then in the order of the traces: seeds 3 and 4 for the
// purchase, then seed 4 for the collection.
TEST(BalanceSummaryTest, EverySeedMustMeetTheFirstMinuteTargets) {
  const std::vector<BalanceTrace> traces = {
      TraceOf(1, {}, 12, 70),
      TraceOf(2, {}, 30, 90),  // on the targets: met
      TraceOf(3, {}, 31, 60),
      TraceOf(4, {}, std::nullopt, std::nullopt),
  };
  const std::vector<TargetMiss> misses = CheckTargets(traces, 120);
  ASSERT_EQ(misses.size(), 3u);
  EXPECT_EQ(misses[0].milestone, "first purchase");
  EXPECT_EQ(misses[0].seed, 3u);
  EXPECT_EQ(misses[0].reachedAt, 31);
  EXPECT_EQ(misses[1].seed, 4u);
  EXPECT_EQ(misses[1].reachedAt, std::nullopt);
  EXPECT_EQ(misses[2].milestone, "first collection");
  EXPECT_EQ(misses[2].seed, 4u);
  // A run shorter than a target's time is not judged on it.
  EXPECT_EQ(CheckTargets(traces, 60).size(), 2u);
  EXPECT_TRUE(CheckTargets(traces, 20).empty());
}

TEST(BalanceSummaryTest, TheTableShowsTheMarksInsideTheRunAndTheNewcomersVerdict) {
  std::vector<BalanceSample> samples;
  // Samples run from 0 to 300 s inclusive, so the 5 minute mark has a sample exactly at the run's
  // end.
  for (int t = 0; t <= 300; t += 10) samples.push_back({static_cast<double>(t), 1000 + t, {500}});
  const std::vector<BalanceTrace> traces = {TraceOf(1, samples, 12, 95)};
  const std::string newcomer = FormatBalanceTable(traces, PlayPolicy::Newcomer, 300);
  EXPECT_NE(newcomer.find("player at 1 min"), std::string::npos) << newcomer;
  EXPECT_NE(newcomer.find("player at 5 min"), std::string::npos);
  EXPECT_EQ(newcomer.find("player at 10 min"), std::string::npos);  // past the run's end
  EXPECT_NE(newcomer.find("first collection within 90 s"), std::string::npos);
  // The collection at 95 s is 5 s late and shows as 1:35, while the purchase at 12 s is in time.
  EXPECT_NE(newcomer.find("MISSED: seed 1 (1:35)"), std::string::npos);
  EXPECT_NE(newcomer.find("first purchase within 30 s              ok"), std::string::npos);
  // The same traces under another policy get no verdict, although the collection is just as late.
  const std::string autopilot = FormatBalanceTable(traces, PlayPolicy::Autopilot, 300);
  EXPECT_EQ(autopilot.find("targets"), std::string::npos);
}

// Seconds are rounded to the nearest whole (25.6 gives 26), and minutes are not carried into
// hours: 3700 s is 61 × 60 + 40.
TEST(BalanceSummaryTest, RunTimesReadAsMinutesAndSeconds) {
  EXPECT_EQ(FormatRunTime(std::nullopt), "-");
  EXPECT_EQ(FormatRunTime(0.4), "0:00");
  EXPECT_EQ(FormatRunTime(25.6), "0:26");
  EXPECT_EQ(FormatRunTime(725), "12:05");
  EXPECT_EQ(FormatRunTime(3700), "61:40");
}

}  // namespace
}  // namespace dz
