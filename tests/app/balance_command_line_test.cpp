// The balance run's flags: what each sets, and the combinations refused with the reason.
#include <gtest/gtest.h>

#include <vector>

#include "app/command_line.h"

namespace dz {
namespace {

using Args = std::vector<std::string_view>;

// One accepted command line and the options expected from it. The argument views point at string
// literals, so they stay valid for the whole test.
struct BalanceCase {
  Args args;
  bool isBalance;
  bool isHeadless;
  uint64_t firstSeed, lastSeed;
  double seconds;
  PlayPolicy policy;
  const char* plot;
};

// Each row states every option, also those its flags leave alone, so a flag that disturbs another
// option fails here. Rows without --balance still expect seeds 1 to 20 and balance.png, but 60
// seconds. isHeadless is false in the --balance rows and true once --policy is given without it.
// Seeds 0-999 are exactly 1000, the most allowed, and a single number such as 5 becomes both first
// and last seed.
TEST(BalanceCommandLineTest, TheFlagsReachTheirOptions) {
  const BalanceCase cases[] = {
      // An hour of newcomer play over seeds 1-20 unless told otherwise.
      {{"--balance"}, true, false, 1, 20, kBalanceRunSeconds, PlayPolicy::Newcomer, "balance.png"},
      {{"--balance", "--seeds", "3-7", "--seconds", "120", "--policy", "autopilot", "--plot",
        "p/x.png"},
       true,
       false,
       3,
       7,
       120,
       PlayPolicy::Autopilot,
       "p/x.png"},
      {{"--balance", "--seeds", "0-999"},
       true,
       false,
       0,
       999,
       kBalanceRunSeconds,
       PlayPolicy::Newcomer,
       "balance.png"},
      {{"--balance", "--seeds=5", "--policy=idle"},
       true,
       false,
       5,
       5,
       kBalanceRunSeconds,
       PlayPolicy::Idle,
       "balance.png"},
      // One run with a chosen player plays headless.
      {{"--policy", "newcomer"}, false, true, 1, 20, 60, PlayPolicy::Newcomer, "balance.png"},
      {{"--headless", "--policy", "idle", "--balance-trace", "t.json"},
       false,
       true,
       1,
       20,
       60,
       PlayPolicy::Idle,
       "balance.png"},
  };
  for (const BalanceCase& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.args);
    SCOPED_TRACE(c.args.front());
    // The options mean something only for an accepted line, so a refusal ends the test here and
    // prints the parser's reason.
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.error;
    const BalanceOptions& balance = parsed.options.balance;
    EXPECT_EQ(balance.isBalance, c.isBalance);
    EXPECT_EQ(parsed.options.isHeadless, c.isHeadless);
    EXPECT_EQ(balance.firstSeed, c.firstSeed);
    EXPECT_EQ(balance.lastSeed, c.lastSeed);
    EXPECT_EQ(parsed.options.seconds, c.seconds);
    EXPECT_EQ(balance.policy, c.policy);
    EXPECT_EQ(balance.plotFile, c.plot);
  }
}

// The whole message is compared, so a changed wording must be changed here too. The range 1-1001
// holds 1001 seeds, one over the limit that 0-999 just meets above. A valid range or plot name is
// still refused without --balance, and --autopilot, --script and --phone each clash with --balance
// under the same message.
TEST(BalanceCommandLineTest, WrongCombinationsNameTheProblem) {
  const std::pair<Args, const char*> cases[] = {
      {{"--balance", "--seeds", "7-3"}, "--seeds needs A-B with whole numbers A <= B, got '7-3'"},
      {{"--balance", "--seeds", "1-"}, "--seeds needs A-B with whole numbers A <= B, got '1-'"},
      {{"--balance", "--seeds", "a-b"}, "--seeds needs A-B with whole numbers A <= B, got 'a-b'"},
      {{"--balance", "--seeds", "1-1001"}, "--seeds covers at most 1000 seeds, got '1-1001'"},
      {{"--policy", "expert"}, "--policy is newcomer, autopilot or idle, got 'expert'"},
      {{"--balance", "--autopilot"},
       "--balance chooses its own players and runs headless; give --policy instead"},
      {{"--balance", "--script", "s.txt"},
       "--balance chooses its own players and runs headless; give --policy instead"},
      {{"--balance", "--phone"},
       "--balance chooses its own players and runs headless; give --policy instead"},
      {{"--seeds", "1-2"}, "--seeds and --plot need --balance"},
      {{"--plot", "p.png"}, "--seeds and --plot need --balance"},
      {{"--policy", "newcomer", "--autopilot"},
       "--policy chooses who plays; give it without --autopilot or --script"},
      {{"--policy", "idle", "--screenshot", "a.png"}, "--policy plays headless, in fixed frames"},
  };
  // The checks do not stop the loop, so one run shows every row that fails; the expected message
  // identifies the row.
  for (const auto& [args, error] : cases) {
    const CommandLine parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.action, CommandLineAction::Reject) << error;
    EXPECT_EQ(parsed.error, error);
  }
}

}  // namespace
}  // namespace dz
