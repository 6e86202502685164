// Whole runs with analytics: the event log they leave, remote values from a file, and
// network services that never answer.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <fstream>
#include <set>

#include "platform/services/event_log.h"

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
  // Has to live as long as the run: once it is gone, connections would be refused instead of left
  // waiting.
  test::SilentPort silent;
  test::TempFolder folder;
  const std::string data = (folder.Path() / "data").string();
  const fs::path log = folder.Path() / "run.log";
  // 65 s leave room for the one-minute event at about 61.5 s, which is looked for below.
  const test::Outcome run = test::RunInProcess(
      {"--autopilot", "--seconds", "65", "--data-dir", data, "--collector", silent.Url("/collect"),
       "--country-host", silent.Host(), "--log-file", log.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = test::ReadWholeFile(log);
  // The chain has to reach its last step although the country host never replies.
  EXPECT_NE(text.find("the start-up chain ends here"), std::string::npos);
  // The events are read from the local file, so they are there whether or not the collector took
  // them.
  const test::Outcome listing = test::RunInProcess({"--events", "--data-dir", data});
  EXPECT_NE(listing.out.find("1  Gameplay_start"), std::string::npos) << listing.out;
  EXPECT_NE(listing.out.find("1  Session_1_Minutes"), std::string::npos) << listing.out;
}

std::set<std::string> IdsReceived(test::LocalHttpServer& server) {
  std::set<std::string> ids;
  for (const std::string& body : server.Bodies()) {
    const nlohmann::json sent = nlohmann::json::parse(body);
    for (const auto& event : sent["events"]) ids.insert(event.value("id", ""));
  }
  return ids;
}

// A collector that fails every post loses nothing: the next run with a working collector
// delivers the first run's events, once, and the runs' reports show what the collector did.
TEST(AnalyticsRunTest, EventsTheCollectorDidNotTakeGoOutWithTheNextRun) {
  test::TempFolder folder;
  const std::string data = (folder.Path() / "data").string();
  const fs::path events = folder.Path() / "data" / EventLog::kFileName;
  test::LocalHttpServer failing;
  failing.Serve("/collect", {{500, ""}});
  const test::Outcome first = test::RunInProcess(
      {"--autopilot", "--seconds", "175", "--data-dir", data, "--collector", failing.Url("/collect")});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_GT(failing.Hits("/collect"), 0u);
  EXPECT_NE(first.out.find(" 0 acknowledged, "), std::string::npos) << first.out;
  std::set<std::string> firstIds;
  for (const AnalyticsEvent& event : EventLog::ReadLast(events, 1 << 20)) firstIds.insert(event.Id());
  ASSERT_GT(firstIds.size(), 10u);

  test::LocalHttpServer working;
  working.Serve("/collect", {{200, ""}});
  const test::Outcome second = test::RunInProcess(
      {"--headless", "--seconds", "3", "--data-dir", data, "--collector", working.Url("/collect")});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const std::set<std::string> delivered = IdsReceived(working);
  for (const std::string& id : firstIds) EXPECT_TRUE(delivered.count(id)) << id << " never arrived";
  EXPECT_NE(second.out.find(" 0 retried, 0 dropped, 0 left for the next run"), std::string::npos)
      << second.out;

  test::LocalHttpServer later;
  later.Serve("/collect", {{200, ""}});
  const test::Outcome third = test::RunInProcess(
      {"--headless", "--seconds", "3", "--data-dir", data, "--collector", later.Url("/collect")});
  ASSERT_EQ(third.exitCode, 0) << third.err;
  for (const std::string& id : IdsReceived(later)) EXPECT_FALSE(firstIds.count(id)) << id << " sent twice";
}

// Another program holds the event log through the whole run: the run says so once, keeps
// going, and at its end says how many events it could not write.
TEST(AnalyticsRunTest, AnEventLogLockedByAnotherProgramIsReportedAndHoldsNothingUp) {
  test::TempFolder folder;
  const fs::path data = folder.Path() / "data";
  fs::create_directories(data);
  std::string error;
  ASSERT_NE(EventLog::Open(data / EventLog::kFileName, &error), nullptr) << error;
  sqlite3* outside = nullptr;
  ASSERT_EQ(sqlite3_open((data / EventLog::kFileName).c_str(), &outside), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outside, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const fs::path log = folder.Path() / "run.log";
  const test::Outcome run = test::RunInProcess({"--autopilot", "--seconds", "175", "--data-dir",
                                                data.string(), "--log-file", log.string()});
  sqlite3_exec(outside, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(outside);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = test::ReadWholeFile(log);
  size_t notices = 0;
  for (size_t at = text.find("locked by another program"); at != std::string::npos;
       at = text.find("locked by another program", at + 1)) {
    ++notices;
  }
  EXPECT_EQ(notices, 1u) << text;
  EXPECT_NE(text.find("analytics events were not written: the event log stayed locked"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace dz
