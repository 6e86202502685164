/*
 * Runs the event collector against a scripted local HTTP server and against a port that gives no
 * answer. Both tests enqueue events and then compare the collector's counters with the number put
 * in, so that delivery, retries and drops are all accounted for.
 */
#include "platform/services/event_collector.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/local_http_server.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

std::vector<AnalyticsEvent> Events(int count) {
  std::vector<AnalyticsEvent> events;
  for (int i = 0; i < count; ++i) events.push_back({"e" + std::to_string(i), "{}", "s", 1});
  return events;
}

TEST(EventCollectorTest, FailedPostsAreRetriedWithADoublingBackOffUntilAccepted) {
  test::LocalHttpServer server;
  // The answers are used up in order, so three posts fail before the fourth is accepted.
  server.Serve("/collect", {{500, ""}, {500, ""}, {503, ""}, {200, "ok"}});
  CollectorOptions options;
  options.url = server.Url("/collect");
  options.firstBackoff = 20ms;
  EventCollector collector(options);
  collector.Enqueue(Events(3));
  ASSERT_TRUE(collector.WaitUntilIdle(10s));
  const EventCollector::Stats stats = collector.stats();
  EXPECT_EQ(stats.sent, 3u);
  EXPECT_EQ(stats.failedPosts, 3u);
  // Each failure doubles the wait, beginning with firstBackoff.
  EXPECT_EQ(stats.backoffs, (std::vector<std::chrono::milliseconds>{20ms, 40ms, 80ms}));
  EXPECT_EQ(stats.dropped, 0u);
  // Every post carried the same batch, as JSON.
  for (const std::string& body : server.Bodies()) {
    const auto sent = nlohmann::json::parse(body);
    ASSERT_EQ(sent["events"].size(), 3u);
    EXPECT_EQ(sent["events"][2]["name"], "e2");
  }
}

TEST(EventCollectorTest, ACollectorThatNeverAnswersCostsABoundedQueueAndCountsTheDrops) {
  test::SilentPort silent;
  CollectorOptions options;
  options.url = silent.Url("/collect");
  options.maxQueuedEvents = 50;
  options.maxEventsPerPost = 10;
  options.totalTimeoutMs = 200;
  options.firstBackoff = 10ms;
  EventCollector collector(options);
  // 20 calls of 10 events offer 200 to a queue capped at 50, so at least 150 must show up as
  // dropped.
  for (int i = 0; i < 20; ++i) collector.Enqueue(Events(10));
  const EventCollector::Stats stats = collector.stats();
  EXPECT_EQ(stats.sent, 0u);
  EXPECT_LE(stats.queued, 50u);
  EXPECT_EQ(stats.queued + stats.dropped, 200u);  // nothing vanishes uncounted
}

}  // namespace
}  // namespace dz
