/*
 * Checks how a list of arguments becomes an action, a set of options and, on refusal, an error
 * message, without starting a run. Arguments are taken from left to right: a help or version
 * request or the first problem ends the reading, and a repeated flag normally replaces its earlier
 * value. Conflicts between flags, such as a window flag in a headless run, are refused whichever
 * flag comes first. Tests that go on to read options first assert that the action is Run, and
 * print the parser's error if it is not.
 */
#include "app/command_line.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <vector>

namespace dz {
namespace {

using Args = std::vector<std::string_view>;

// With no arguments the game opens its window on GamePlay; the headless mode has to be asked for.
// Empty paths mean that the flag was not given.
TEST(CommandLineTest, DefaultsWithoutArguments) {
  const CommandLine parsed = ParseCommandLine(Args{});
  ASSERT_EQ(parsed.action, CommandLineAction::Run);
  EXPECT_FALSE(parsed.options.isHeadless);
  EXPECT_EQ(parsed.options.scene, "GamePlay");
  EXPECT_EQ(parsed.options.seconds, 60);
  EXPECT_EQ(parsed.options.seed, 1u);
  EXPECT_TRUE(parsed.options.dataDir.empty());
  EXPECT_TRUE(parsed.options.deviceFile.empty());
  EXPECT_TRUE(parsed.options.logFile.empty());
  EXPECT_TRUE(parsed.options.contentDir.empty());
  EXPECT_TRUE(parsed.options.scriptFile.empty());
  // Tells the default of 60 apart from a 60 the user typed, which the value alone cannot.
  EXPECT_FALSE(parsed.options.isSecondsGiven);
}

TEST(CommandLineTest, EveryFlagReachesItsOption) {
  const Args args{"--headless", "--scene",    "MainMenu", "--seconds", "2.5",     "--seed",
                  "42",         "--data-dir", "/d",       "--device",  "p.json",  "--log-file",
                  "l.txt",      "--content",  "c",        "--script",  "play.txt"};
  const CommandLine parsed = ParseCommandLine(args);
  ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.isHeadless);
  EXPECT_EQ(parsed.options.scene, "MainMenu");
  EXPECT_EQ(parsed.options.seconds, 2.5);
  EXPECT_EQ(parsed.options.seed, 42u);
  EXPECT_EQ(parsed.options.dataDir, "/d");
  EXPECT_EQ(parsed.options.deviceFile, "p.json");
  EXPECT_EQ(parsed.options.logFile, "l.txt");
  EXPECT_EQ(parsed.options.contentDir, "c");
  EXPECT_EQ(parsed.options.scriptFile, "play.txt");
  EXPECT_TRUE(parsed.options.isSecondsGiven);
}

// Mixes values joined with "=" and values in the next argument. The collector address shows that a
// joined value may itself hold colons and slashes.
TEST(CommandLineTest, TheAnalyticsFlags) {
  const Args args{"--events", "--collector=http://127.0.0.1:9/c", "--remote-config", "r.json",
                  "--country-host", "http://127.0.0.1:9", "--scene", "GamePlay"};
  const CommandLine parsed = ParseCommandLine(args);
  ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.error;
  EXPECT_TRUE(parsed.options.isEventsListing);
  EXPECT_EQ(parsed.options.collectorUrl, "http://127.0.0.1:9/c");
  EXPECT_EQ(parsed.options.remoteConfigFile, "r.json");
  EXPECT_EQ(parsed.options.countryHost, "http://127.0.0.1:9");
  EXPECT_EQ(parsed.options.scene, "GamePlay");  // a text flag of its own, not the scene's
  // As the last argument the flag has no value to take.
  EXPECT_EQ(ParseCommandLine(Args{"--collector"}).action, CommandLineAction::Reject);
  // The collector is posted to over HTTP: any other address is refused, saying why.
  for (const char* url : {"ftp://x", "file:///tmp/events", "127.0.0.1:9/c", "http://", "https:///c", "x"}) {
    const CommandLine refused = ParseCommandLine(Args{"--collector", url});
    EXPECT_EQ(refused.action, CommandLineAction::Reject) << url;
    EXPECT_EQ(refused.error, fmt::format("--collector needs an http:// or https:// address, got '{}'", url));
  }
  // The scheme is matched without regard to case.
  for (const char* url : {"https://collect.example/e", "HTTP://127.0.0.1:9/c"}) {
    EXPECT_EQ(ParseCommandLine(Args{"--collector", url}).action, CommandLineAction::Run) << url;
  }
  // A switch refuses a joined value instead of ignoring it.
  EXPECT_EQ(ParseCommandLine(Args{"--events=yes"}).action, CommandLineAction::Reject);
}

// Window flags need no switch to turn the window on, since a run without a headless flag already
// opens it. The screenshot at 2.5 s lies before the quit at 4 s; the other way round the arguments
// would be refused.
TEST(CommandLineTest, TheWindowsFlags) {
  const Args args{"--phone", "--fullscreen", "--screenshot", "shot.png", "--at", "2.5",
                  "--quit-after=4"};
  const CommandLine parsed = ParseCommandLine(args);
  ASSERT_EQ(parsed.action, CommandLineAction::Run) << parsed.error;
  EXPECT_FALSE(parsed.options.isHeadless);
  EXPECT_TRUE(parsed.options.isPhone);
  EXPECT_TRUE(parsed.options.isFullscreen);
  EXPECT_EQ(parsed.options.screenshotFile, "shot.png");
  EXPECT_EQ(parsed.options.screenshotAt, 2.5);
  EXPECT_TRUE(parsed.options.isQuitAfterGiven);
  EXPECT_EQ(parsed.options.quitAfter, 4);
  EXPECT_TRUE(parsed.options.HasWindowFlags());

  const CommandLine plain = ParseCommandLine(Args{"--screenshot", "at-the-start.png"});
  ASSERT_EQ(plain.action, CommandLineAction::Run) << plain.error;
  EXPECT_EQ(plain.options.screenshotAt, 0);  // the first frame
  // Needed because the quit time alone would not show whether the user asked for one.
  EXPECT_FALSE(plain.options.isQuitAfterGiven);
  EXPECT_FALSE(ParseCommandLine(Args{}).options.HasWindowFlags());

  // A script plays in the window too, with the window's flags.
  const CommandLine scripted =
      ParseCommandLine(Args{"--script", "p.txt", "--phone", "--quit-after", "9"});
  ASSERT_EQ(scripted.action, CommandLineAction::Run) << scripted.error;
  // A script does not make the run headless by itself; with --headless beside it, the window flags
  // are refused.
  EXPECT_FALSE(scripted.options.isHeadless);
  EXPECT_EQ(scripted.options.scriptFile, "p.txt");
  EXPECT_TRUE(scripted.options.isPhone);
  const CommandLine report = ParseCommandLine(Args{"--frame-report", "300", "--phone"});
  ASSERT_EQ(report.action, CommandLineAction::Run) << report.error;
  EXPECT_EQ(report.options.frameReportFrames, 300);
  EXPECT_TRUE(report.options.HasWindowFlags());
  // A script leads the window to the screen the frame report then times.
  const CommandLine timedScript =
      ParseCommandLine(Args{"--script", "table.txt", "--frame-report=120"});
  ASSERT_EQ(timedScript.action, CommandLineAction::Run) << timedScript.error;
  EXPECT_FALSE(timedScript.options.isHeadless);
  EXPECT_EQ(timedScript.options.scriptFile, "table.txt");
  EXPECT_EQ(timedScript.options.frameReportFrames, 120);
}

// Each row states both numbers, so the one its arguments leave alone must still hold its default:
// 60 seconds or seed 1.
struct NumberCase {
  Args args;
  double seconds;
  uint64_t seed;
};

// The limits themselves are accepted: 1e9 seconds, in exponent form, and the largest 64-bit seed.
// One more than either is refused in BadArgumentsNameTheProblem. Zero is valid for both.
TEST(CommandLineTest, NumbersAtTheirLimitsAndJoinedValues) {
  const NumberCase cases[] = {
      {{"--seconds", "0"}, 0, 1},
      {{"--seconds=7", "--seed=9"}, 7, 9},
      {{"--seconds", "1e9"}, kMaxRunSeconds, 1},
      {{"--seconds", "1", "--seconds", "3"}, 3, 1},  // the last one wins
      {{"--seed", "0"}, 60, 0},
      {{"--seed", "18446744073709551615"}, 60, UINT64_MAX},
  };
  for (const NumberCase& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.args);
    ASSERT_EQ(parsed.action, CommandLineAction::Run) << c.args[0] << ": " << parsed.error;
    // The failure text reads args[1], so every row needs at least two arguments; a joined value on
    // its own would be read past the end.
    EXPECT_EQ(parsed.options.seconds, c.seconds) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(parsed.options.seed, c.seed) << c.args[0] << " " << c.args[1];
  }
}

// The unknown flag after --help is never reached, so it causes no refusal. The reverse order is
// refused, as BadArgumentsNameTheProblem shows.
TEST(CommandLineTest, HelpWinsOverWhatFollows) {
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--headless", "--help", "--bogus"}}) {
    EXPECT_EQ(ParseCommandLine(args).action, CommandLineAction::ShowHelp) << args.back();
  }
}

// Between help and version the earlier one decides. Neither looks at what comes after it, but
// --version with a joined value is refused like any other switch.
TEST(CommandLineTest, VersionWinsOverWhatFollowsAsHelpDoes) {
  const struct {
    Args args;
    CommandLineAction action;
  } cases[] = {
      {{"--version"}, CommandLineAction::ShowVersion},
      {{"--headless", "--version", "--bogus"}, CommandLineAction::ShowVersion},
      {{"--version", "--help"}, CommandLineAction::ShowVersion},  // the first one asked
      {{"--help", "--version"}, CommandLineAction::ShowHelp},
      {{"--version=1"}, CommandLineAction::Reject},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseCommandLine(c.args).action, c.action) << c.args.front();
  }
}

// The message is held as a view, which is sound here because the rows are built from string
// literals.
struct RejectCase {
  Args args;
  std::string_view error;  // the whole message
};

// A following argument that starts with "--" is not taken as a value, so "--scene --headless"
// lacks one. A single dash is let through: "--seconds -1" reaches the number check and is told
// that it cannot be negative. An unknown flag is named without its "=1". Numbers must be plain
// decimals to the last character, which rules out "2s", "inf" and "0x10".
TEST(CommandLineTest, BadArgumentsNameTheProblem) {
  // The later rows test flags against each other. The message names the flag that made the run
  // headless, be it --headless or --autopilot. --screenshot is the exception to the last value
  // winning: a second one is refused even with the same file name. With --at 5 and --quit-after 4
  // the run would end a second before the picture.
  const RejectCase cases[] = {
      {{"--bogus"}, "unknown flag '--bogus'"},
      {{"--bogus=1"}, "unknown flag '--bogus'"},
      {{"-x"}, "unexpected argument '-x'"},
      {{"--headless", "GamePlay"}, "unexpected argument 'GamePlay'"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--scene", "--headless"}, "--scene needs a value"},
      {{"--data-dir="}, "--data-dir needs a value"},
      {{"--log-file", ""}, "--log-file needs a value"},
      {{"--script"}, "--script needs a value"},
      {{"--script", "--seconds", "5"}, "--script needs a value"},
      {{"--script="}, "--script needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--seconds", "abc"}, "--seconds needs a number of seconds, got 'abc'"},
      {{"--seconds", "2s"}, "--seconds needs a number of seconds, got '2s'"},
      {{"--seconds", "inf"}, "--seconds needs a number of seconds, got 'inf'"},
      {{"--seconds", "nan"}, "--seconds needs a number of seconds, got 'nan'"},
      {{"--seconds", "0x10"}, "--seconds needs a number of seconds, got '0x10'"},
      {{"--seconds", "-1"}, "--seconds cannot be negative, got '-1'"},
      {{"--seconds=-0.01"}, "--seconds cannot be negative, got '-0.01'"},
      {{"--seconds", "1000000001"}, "--seconds is at most 1000000000, got '1000000001'"},
      {{"--seed", "-3"}, "--seed needs a whole number from 0 to 18446744073709551615, got '-3'"},
      {{"--seed", "1.5"}, "--seed needs a whole number from 0 to 18446744073709551615, got '1.5'"},
      {{"--seed", "18446744073709551616"},
       "--seed needs a whole number from 0 to 18446744073709551615, got "
       "'18446744073709551616'"},
      {{"--bogus", "--help"}, "unknown flag '--bogus'"},  // the first problem stops parsing
      {{"--phone=yes"}, "--phone takes no value"},
      {{"--at", "soon"}, "--at needs a number of seconds, got 'soon'"},
      {{"--quit-after", "-1"}, "--quit-after cannot be negative, got '-1'"},
      {{"--headless", "--phone"}, "--phone is for the window; --headless runs headless"},
      {{"--fullscreen", "--headless"}, "--fullscreen is for the window; --headless runs headless"},
      {{"--autopilot", "--quit-after", "2"},
       "--quit-after is for the window; --autopilot runs headless"},
      {{"--script", "p.txt", "--headless", "--screenshot", "a.png"},
       "--screenshot is for the window; --headless runs headless"},
      {{"--at", "2"}, "--at needs --screenshot FILE"},
      {{"--frame-report", "0"},
       "--frame-report needs a whole number of frames from 1 to 100000, got '0'"},
      {{"--frame-report=100001"},
       "--frame-report needs a whole number of frames from 1 to 100000, got '100001'"},
      {{"--frame-report", "1.5"},
       "--frame-report needs a whole number of frames from 1 to 100000, got '1.5'"},
      {{"--headless", "--frame-report", "10"},
       "--frame-report is for the window; --headless runs headless"},
      {{"--script", "p.txt", "--headless", "--frame-report", "10"},
       "--frame-report is for the window; --headless runs headless"},
      {{"--screenshot", "a.png", "--screenshot=b.png"},
       "--screenshot was given twice ('a.png', then 'b.png'); a run takes one"},
      {{"--screenshot", "a.png", "--at", "1", "--screenshot", "a.png"},
       "--screenshot was given twice ('a.png', then 'a.png'); a run takes one"},
      {{"--screenshot", "a.png", "--at", "5", "--quit-after", "4"},
       "--at 5 comes after --quit-after 4: no screenshot would be taken"},
  };
  for (const RejectCase& c : cases) {
    const CommandLine parsed = ParseCommandLine(c.args);
    // Not fatal, so one wrong message does not hide the rows after it.
    EXPECT_EQ(parsed.action, CommandLineAction::Reject) << c.error;
    // Compares the whole text, so a change of wording in the parser must be repeated in the table.
    EXPECT_EQ(parsed.error, c.error);
  }
}

// The usage line must also name the listed flags, since it can be shown without the rest of the
// help. The list is written by hand: a new flag is checked only once it is added here.
TEST(CommandLineTest, HelpStartsWithTheUsageLine) {
  EXPECT_TRUE(UsageLine().starts_with("usage: deduzizo --headless"));
  EXPECT_TRUE(HelpText().starts_with(UsageLine()));
  for (std::string_view flag :
       {"--scene", "--seconds", "--seed", "--data-dir", "--device", "--log-file", "--content",
        "--script", "--autopilot", "--help", "--phone", "--fullscreen", "--screenshot", "--at",
        "--quit-after"}) {
    EXPECT_NE(UsageLine().find(flag), std::string_view::npos) << flag;
  }
}

}  // namespace
}  // namespace dz
