/*
 * Runs the country lookup against local servers and checks the flag and the log lines it leaves
 * behind. CountryLookup points the build settings at a server, AnalyticsWorld clears the shared
 * flag and supplies the engine, and StartChecker sets the lookup going, so they are used in that
 * order. They go away in reverse, which keeps the server and the host setting in place until the
 * world with its checker is gone.
 */
#include "analytics/country_checker.h"

#include <gtest/gtest.h>

#include "analytics/analytics_world.h"
#include "platform/content/settings.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using CountryCheck::CountryChecker;
using namespace std::chrono_literals;

// The checker asks the given host; the settings are put back afterwards.
class CountryLookup {
 public:
  explicit CountryLookup(std::string host) : previous_(BuildSettings::Current()) {
    BuildSettings settings = previous_;
    settings.ipGeolocationHost = std::move(host);
    BuildSettings::SetCurrent(settings);
  }
  ~CountryLookup() { BuildSettings::SetCurrent(previous_); }

 private:
  BuildSettings previous_;
};

CountryChecker& StartChecker(Engine& engine, int timeoutMs) {
  GameObject& go = engine.CreateObject("Country");
  go.SetActive(false);  // the timeout is set before Awake starts the lookup
  auto& checker = go.AddComponent<CountryChecker>();
  checker.timeoutMs = timeoutMs;
  go.SetActive(true);
  return checker;
}

TEST(CountryCheckerTest, OnlyRuAfterTrimmingRaisesTheFlag) {
  struct Case {
    int status;
    std::string body;
    bool isRussia;
    const char* line;
  };
  // The status counts before the body: a 500 carrying RU leaves the flag down. Letter case matters
  // too, and trimming takes only the outer whitespace, so RUS is no match.
  const Case cases[] = {
      {200, "RU\n", true, "My country is Russia"},     {200, "  RU \r\n", true, "My country is Russia"},
      {200, "ru", false, "My country is not Russia"},  {200, "RUS", false, "My country is not Russia"},
      {200, "DE", false, "My country is not Russia"},  {500, "RU", false, "Error fetching country: HTTP 500"},
  };
  for (const Case& c : cases) {
    test::LocalHttpServer server;
    server.Serve("/country", {{c.status, c.body}});
    CountryLookup lookup(server.Host());
    // A new world per case puts the static flag back to false; a true from an RU case would
    // otherwise carry over to the next.
    test::AnalyticsWorld world;
    LogCapture log;
    StartChecker(world.engine(), 2000);
    ASSERT_TRUE(test::StepUntil(world.engine(), [&log] { return log.Contains("ountry"); }));
    EXPECT_EQ(CountryChecker::russiaCountry, c.isRussia) << c.body;
    EXPECT_TRUE(log.Contains(c.line)) << c.body;
  }
}

TEST(CountryCheckerTest, AHostThatNeverAnswersTimesOutAsNoAnswer) {
  test::SilentPort silent;
  CountryLookup lookup(silent.Host());
  test::AnalyticsWorld world;
  LogCapture log;
  StartChecker(world.engine(), 300);
  ASSERT_TRUE(test::StepUntil(world.engine(), [&log] { return log.Contains("Error fetching country: "); }));
  EXPECT_FALSE(CountryChecker::russiaCountry);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error fetching country: "));
}

TEST(CountryCheckerTest, AnAnswerAfterTheRemoteValuesChangesNothingOfThem) {
  test::LocalHttpServer server;
  // The 300 ms delay leaves time for FetchRemoteVariables below to run first, and stays well under
  // the 3000 ms timeout.
  server.Serve("/country", {{200, "RU", 300ms}});
  CountryLookup lookup(server.Host());
  test::AnalyticsWorld world;
  world.Activate(nlohmann::json::object());
  LogCapture log;
  StartChecker(world.engine(), 3000);
  JorvRemoteConfig::FetchRemoteVariables();  // applied before the answer
  // The remote values turned the log down to warnings: the flag itself is watched.
  ASSERT_TRUE(test::StepUntil(world.engine(), [] { return CountryChecker::russiaCountry; }));
  EXPECT_TRUE(JorvRemoteConfig::use_admob_banner);
}

TEST(CountryCheckerTest, ADestroyedCheckerTakesNoLateAnswer) {
  test::LocalHttpServer server;
  server.Serve("/country", {{200, "RU", 200ms}});
  CountryLookup lookup(server.Host());
  test::AnalyticsWorld world;
  LogCapture log;
  CountryChecker& checker = StartChecker(world.engine(), 3000);
  Destroy(&checker.gameObject());
  world.engine().Step(1.0 / 60.0);  // destroyed: the request is canceled
  // 30 sleeps of 10 ms take at least 300 ms, past the server's 200 ms delay, and the steps between
  // them give a late answer its chance to be delivered.
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(10ms);
    world.engine().Step(1.0 / 60.0);
  }
  EXPECT_FALSE(CountryChecker::russiaCountry);
  EXPECT_FALSE(log.Contains("Current country"));
}

}  // namespace
}  // namespace dz
