// Whole runs with adverts: shown and rewarded, switched off, or never filled; none of them
// may leave the game stopped or change how many frames the run makes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

TEST(AdsRunTest, AdvertsShowWithTheNetworkAndNeverStopTheGameWithoutIt) {
  test::TempFolder folder;
  const std::string noFill = (folder.Path() / "no_fill.json").string();
  std::ofstream(noFill) << R"({"formats": {"banner": {"fill": 0}, "mrec": {"fill": 0},
      "interstitial": {"fill": 0}, "rewarded": {"fill": 0}, "appOpen": {"fill": 0}}})";
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    bool hasAdverts;
  };
  const Case cases[] = {
      {"test network", {}, true},
      {"no adverts", {"--no-ads"}, false},
      {"nothing fills", {"--ads", noFill}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--autopilot",
                                     "--seconds",
                                     "200",
                                     "--seed",
                                     "1",
                                     "--data-dir",
                                     (folder.Path() / c.name).string()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const test::Outcome run = test::RunInProcess(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("frames           12000"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("time scale       1 at the end"), std::string::npos) << run.out;
    const bool sawNone =
        run.out.find("adverts shown    0 (0 ad breaks), 0 rewards granted") != std::string::npos;
    EXPECT_EQ(sawNone, !c.hasAdverts) << run.out;
  }
}

TEST(AdsRunTest, AnAdvertSettingsFileThatCannotBeUsedIsRefused) {
  test::TempFolder folder;
  std::vector<std::string> files = {(folder.Path() / "missing.json").string()};
  for (const char* text : {R"({"formats": {"rewarded": {"failure": "Sometimes"}}})",
                           R"({"formats": {"interstitial": {"duration": 1e308}}})",
                           R"({"formats": [1, 2]})"}) {
    files.push_back((folder.Path() / ("bad" + std::to_string(files.size()) + ".json")).string());
    std::ofstream(files.back()) << text;
  }
  for (const std::string& file : files) {
    const test::Outcome run = test::RunInProcess({"--headless", "--seconds", "1", "--ads", file});
    EXPECT_EQ(run.exitCode, 2) << file;
    EXPECT_NE(run.err.find("--ads"), std::string::npos) << run.err;
  }
}

// Headless runs count as online whatever this machine's network, unless told otherwise.
TEST(AdsRunTest, OnlyOfflineRunsMeetTheNoConnectionAlert) {
  test::TempFolder folder;
  for (const bool offline : {false, true}) {
    const std::string log = (folder.Path() / (offline ? "offline.log" : "online.log")).string();
    std::vector<std::string> args = {"--headless", "--seconds", "1", "--log-file", log,
                                     "--data-dir", (folder.Path() / (offline ? "a" : "b")).string()};
    if (offline) args.push_back("--offline");
    const test::Outcome run = test::RunInProcess(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("No internet connection") != std::string::npos, offline) << offline;
  }
}

// The pause panel asks for an interstitial as it opens: the advert comes and goes, and the
// game is still paused when the run ends with the panel open.
TEST(AdsRunTest, ThePausePanelStaysPausedThroughItsInterstitial) {
  test::TempFolder folder;
  const std::string script = (folder.Path() / "pause.txt").string();
  std::ofstream(script) << "wait 20\npress PauseButton\nwait 20\nquit\n";
  const test::Outcome run = test::RunInProcess({"--headless", "--script", script, "--data-dir",
                                                (folder.Path() / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("adverts shown    1 (0 ad breaks)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("time scale       0 at the end"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace dz
