// Whole runs with analytics: the event log they leave, remote values from a file, and
// network services that never answer.
#include <gtest/gtest.h>

#include <fstream>

#include "app/app_test_support.h"
#include "support/local_http_server.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

TEST(AnalyticsRunTest, ARunLeavesItsEventsForTheEventsListing) {
  test::TempFolder folder;
  const std::string data = (folder.Path() / "data").string();
  // Long enough for the first session milestone and the autopilot's first table game (the
  // economy's events have tests of their own, through the components).
  const test::Outcome run = test::RunInProcess({"--autopilot", "--seconds", "175", "--data-dir", data});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const test::Outcome listing = test::RunInProcess({"--events", "--data-dir", data});
  ASSERT_EQ(listing.exitCode, 0) << listing.err;
  for (const char* line : {"Events by name", "Gameplay_start", "1  Session_1_Minutes", "_Screen"}) {
    EXPECT_NE(listing.out.find(line), std::string::npos) << line << "\n" << listing.out;
  }
  const test::Outcome empty = test::RunInProcess({"--events", "--data-dir", (folder.Path() / "none").string()});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.err.find("no analytics event log"), std::string::npos) << empty.err;
}

TEST(AnalyticsRunTest, RemoteValuesFromAFileChangeTheAdBreakAndWrongTypesKeepTheDefaults) {
  struct Case {
    const char* values;
    const char* line;
  };
  for (const Case& c :
       {Case{R"({"Intr_timer_ad": 45.7})", "message: Remote Config key 'Intr_timer_ad' found its value'45.7'."},
        Case{R"({"Intr_timer_ad": "soon", "Im_all": 3})", "warning: Remote Config key 'Intr_timer_ad' should be a number"},
        Case{R"({"Intr_timer_ad": -5})", "message: Remote Config key 'Intr_timer_ad' found its value'-5'."},
        Case{R"({"Intr_timer_ad": 100000})", "warning: Remote Config key 'Intr_timer_ad' = 100000 is over"}}) {
    test::TempFolder folder;
    const fs::path values = folder.Path() / "remote.json";
    std::ofstream(values) << c.values;
    const fs::path log = folder.Path() / "run.log";
    const test::Outcome run = test::RunInProcess({"--headless", "--seconds", "3", "--data-dir",
                                                  (folder.Path() / "data").string(), "--remote-config",
                                                  values.string(), "--log-file", log.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = test::ReadWholeFile(log);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.values << "\n" << text;
  }
}

// The collector and the country host accept connections and never answer: the run goes on
// as without them, and its events are still in the local log.
TEST(AnalyticsRunTest, ServicesThatNeverAnswerHoldNothingUp) {
  test::SilentPort silent;
  test::TempFolder folder;
  const std::string data = (folder.Path() / "data").string();
  const fs::path log = folder.Path() / "run.log";
  const test::Outcome run = test::RunInProcess(
      {"--autopilot", "--seconds", "65", "--data-dir", data, "--collector", silent.Url("/collect"),
       "--country-host", silent.Host(), "--log-file", log.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = test::ReadWholeFile(log);
  EXPECT_NE(text.find("the start-up chain ends here"), std::string::npos);
  const test::Outcome listing = test::RunInProcess({"--events", "--data-dir", data});
  EXPECT_NE(listing.out.find("1  Gameplay_start"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("1  Session_1_Minutes"), std::string::npos) << listing.out;
}

}  // namespace
}  // namespace dz
