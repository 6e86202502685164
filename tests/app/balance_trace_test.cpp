// A seed's trace survives its way from the child's file to the balance run, and a damaged
// file is refused rather than read as a run that reached nothing.
#include "app/balance_trace.h"

#include <gtest/gtest.h>

#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

// Only some milestones are set, so the test also shows that an unset one comes back empty and not
// as 0. The samples carry a large cash value and a negative wallet to show that neither is clipped
// on the way.
TEST(BalanceTraceTest, ATraceComesBackAsItWasWritten) {
  BalanceTrace trace;
  trace.seed = 7;
  trace.milestones.firstPurchase = 12.5;
  trace.milestones.firstCollection = 70;
  trace.milestones.firstOfTier[2] = 300;
  trace.milestones.firstOfCategory[5] = 3599;
  trace.milestones.firstTableGameWon = 480;
  trace.samples = {{0.02, 1000, {500, 500, 500}}, {10, 2'000'000'000, {-1, 0, 7}}};
  test::TempFolder folder;
  ASSERT_TRUE(WriteTrace(trace, folder.Path() / "t.json"));
  const std::optional<BalanceTrace> read = ReadTrace(folder.Path() / "t.json");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->seed, 7u);
  EXPECT_EQ(read->milestones.firstPurchase, 12.5);
  EXPECT_EQ(read->milestones.firstCollection, 70);
  EXPECT_EQ(read->milestones.firstOfTier[2], 300);
  EXPECT_EQ(read->milestones.firstOfTier[0], std::nullopt);
  EXPECT_EQ(read->milestones.firstOfCategory[5], 3599);
  EXPECT_EQ(read->milestones.firstTheftSuffered, std::nullopt);
  EXPECT_EQ(read->milestones.firstTableGameWon, 480);
  ASSERT_EQ(read->samples.size(), 2u);
  EXPECT_EQ(read->samples[1].cash, 2'000'000'000);
  EXPECT_EQ(read->samples[1].rivalWallets, (std::vector<int64_t>{-1, 0, 7}));
}

// Each text breaks one thing: nothing at all, a cut-off object, an array at the top, no seed, a
// negative seed, a sample without its wallets, and cash that is not whole.
TEST(BalanceTraceTest, ADamagedTraceIsRefusedWithOneErrorLine) {
  for (const char* text :
       {"", "{\"seed\": 1", "[]", "{\"samples\": []}", "{\"seed\": -1, \"samples\": []}",
        "{\"seed\": 1, \"samples\": [[0, 1000]]}", "{\"seed\": 1, \"samples\": [[0, 1.5, []]]}"}) {
    // Made anew for each text, so the count of one covers that text alone.
    LogCapture log;
    EXPECT_EQ(TraceFromJson(text), std::nullopt) << text;
    EXPECT_EQ(log.Records().size(), 1u) << text;
  }
  // Captures the log of the missing-file case; only the empty result is checked there.
  LogCapture log;
  test::TempFolder folder;
  EXPECT_EQ(ReadTrace(folder.Path() / "missing.json"), std::nullopt);
}

}  // namespace
}  // namespace dz
