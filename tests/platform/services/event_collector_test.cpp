#include "platform/services/event_collector.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"
#include "support/local_http_server.h"

namespace dz {
namespace {

using namespace std::chrono_literals;

std::vector<AnalyticsEvent> Events(int count) {
  std::vector<AnalyticsEvent> events;
  for (int i = 0; i < count; ++i) events.push_back({"e" + std::to_string(i), "{}", "s", 1});
  return events;
}

// Events as the event log hands them on: each with its row.
std::vector<AnalyticsEvent> LoggedEvents(int firstRow, int count) {
  std::vector<AnalyticsEvent> events = Events(count);
  for (int i = 0; i < count; ++i) events[static_cast<size_t>(i)].row = firstRow + i;
  return events;
}

std::vector<std::string> IdsOf(const std::string& body) {
  std::vector<std::string> ids;
  const nlohmann::json sent = nlohmann::json::parse(body);
  for (const auto& event : sent["events"]) ids.push_back(event.value("id", ""));
  return ids;
}

// A fast collector for tests: posts at once, retries soon, without jitter.
CollectorOptions QuickOptions(const std::string& url) {
  CollectorOptions options;
  options.url = url;
  options.batchDelay = 0ms;
  options.firstBackoff = 20ms;
  options.backoffJitter = 0;
  return options;
}

TEST(EventCollectorTest, FailedPostsAreRetriedWithADoublingBackOffUntilAccepted) {
  test::LocalHttpServer server;
  server.Serve("/collect", {{500, ""}, {500, ""}, {503, ""}, {200, "ok"}});
  CollectorOptions options;
  options.url = server.Url("/collect");
  options.firstBackoff = 20ms;
  options.backoffJitter = 0;  // the doubling itself, exactly
  EventCollector collector(options);
  collector.Enqueue(Events(3));
  ASSERT_TRUE(collector.WaitUntilIdle(10s));
  const EventCollector::Stats stats = collector.stats();
  EXPECT_EQ(stats.acknowledged, 3u);
  EXPECT_EQ(stats.failedPosts, 3u);
  EXPECT_EQ(stats.backoffs, (std::vector<std::chrono::milliseconds>{20ms, 40ms, 80ms}));
  EXPECT_EQ(stats.dropped, 0u);
  EXPECT_EQ(stats.sent, 3u);
  EXPECT_EQ(stats.retried, 9u);  // the same three, three more times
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
  for (int i = 0; i < 20; ++i) collector.Enqueue(Events(10));
  const EventCollector::Stats stats = collector.stats();
  EXPECT_EQ(stats.acknowledged, 0u);
  EXPECT_LE(stats.queued, 50u);
  EXPECT_EQ(stats.queued + stats.dropped, 200u);  // nothing vanishes uncounted
}

// A 4xx answer refuses the batch for good (sending it again cannot help): it is dropped with
// one warning. A server error, a time-out (408) or "too many requests" (429) is retried.
TEST(EventCollectorTest, RefusedBatchesAreDroppedAndFailedOnesRetried) {
  struct Case {
    std::vector<int> statuses;  // the answers in turn, the last one repeating
    uint64_t acknowledged, dropped, failedPosts;
    size_t posts;
  };
  const Case cases[] = {
      {{400}, 0, 3, 0, 1},
      {{404}, 0, 3, 0, 1},
      {{413, 200}, 0, 3, 0, 1},
      {{500, 200}, 3, 0, 1, 2},
      {{502, 503, 200}, 3, 0, 2, 3},
      {{408, 200}, 3, 0, 1, 2},
      {{429, 200}, 3, 0, 1, 2},
  };
  for (const Case& c : cases) {
    const std::string label = ::testing::PrintToString(c.statuses);
    test::LocalHttpServer server;
    std::vector<test::Answer> answers;
    for (int status : c.statuses) answers.push_back({status, ""});
    server.Serve("/collect", answers);
    LogCapture log;
    std::vector<int64_t> marks;
    CollectorOptions options = QuickOptions(server.Url("/collect"));
    options.onDelivered = [&marks](int64_t row) { marks.push_back(row); };
    {
      EventCollector collector(options);
      collector.Enqueue(LoggedEvents(1, 3));
      ASSERT_TRUE(collector.WaitUntilIdle(10s)) << label;
      const EventCollector::Stats stats = collector.stats();
      EXPECT_EQ(stats.acknowledged, c.acknowledged) << label;
      EXPECT_EQ(stats.dropped, c.dropped) << label;
      EXPECT_EQ(stats.failedPosts, c.failedPosts) << label;
      EXPECT_EQ(server.Hits("/collect"), c.posts) << label;
      // Refused or accepted, the three are done with: the log may forget them.
      EXPECT_EQ(marks, std::vector<int64_t>{3}) << label;
      // A second refused batch is only counted.
      collector.Enqueue(LoggedEvents(4, 1));
      ASSERT_TRUE(collector.WaitUntilIdle(10s)) << label;
    }
    MainThreadQueue::Drain();
    EXPECT_EQ(log.Count("The analytics collector refused"), c.dropped > 0 ? 1 : 0) << label;
  }
}

TEST(EventCollectorTest, BackOffsAreJitteredAndWaitAsLongAsRetryAfterSays) {
  test::LocalHttpServer server;
  server.Serve("/jitter", {{500, ""}, {500, ""}, {500, ""}, {500, ""}, {500, ""}, {500, ""}, {200, ""}});
  server.Serve("/later", {{503, "", 0ms, {{"Retry-After", "1"}}}, {200, ""}});
  {
    CollectorOptions options = QuickOptions(server.Url("/jitter"));
    options.firstBackoff = 10ms;
    options.backoffJitter = 0.5;
    EventCollector collector(options);
    collector.Enqueue(Events(1));
    ASSERT_TRUE(collector.WaitUntilIdle(10s));
    const std::vector<std::chrono::milliseconds> waits = collector.stats().backoffs;
    ASSERT_EQ(waits.size(), 6u);
    std::set<bool> isExactDoubling;
    for (size_t i = 0; i < waits.size(); ++i) {
      const std::chrono::milliseconds nominal = 10ms * (1 << i);
      EXPECT_GE(waits[i], nominal / 2) << i;
      EXPECT_LE(waits[i], nominal * 3 / 2) << i;
      isExactDoubling.insert(waits[i] == nominal);
    }
    EXPECT_TRUE(isExactDoubling.count(false)) << "six waits, each exactly the doubling";
  }
  CollectorOptions options = QuickOptions(server.Url("/later"));
  options.firstBackoff = 10ms;
  EventCollector collector(options);
  collector.Enqueue(Events(1));
  ASSERT_TRUE(collector.WaitUntilIdle(10s));
  EXPECT_EQ(collector.stats().backoffs, std::vector<std::chrono::milliseconds>{1000ms});
}

// Events that come one by one go out together, over one connection, under the game's name.
TEST(EventCollectorTest, EventsAreBatchedOnOneConnectionAndNameTheGame) {
  test::LocalHttpServer server;
  server.Serve("/collect", {{200, ""}});
  CollectorOptions options = QuickOptions(server.Url("/collect"));
  options.batchDelay = 300ms;
  EventCollector collector(options);
  for (int i = 0; i < 5; ++i) collector.Enqueue(LoggedEvents(1 + i, 1));
  ASSERT_TRUE(collector.WaitUntilIdle(10s));
  collector.Enqueue(LoggedEvents(6, 2));
  ASSERT_TRUE(collector.WaitUntilIdle(10s));
  const std::vector<test::ReceivedRequest> received = server.Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(IdsOf(received[0].body), (std::vector<std::string>{"s-1", "s-2", "s-3", "s-4", "s-5"}));
  EXPECT_EQ(IdsOf(received[1].body), (std::vector<std::string>{"s-6", "s-7"}));
  EXPECT_EQ(received[1].clientPort, received[0].clientPort);
  for (const test::ReceivedRequest& request : received) {
    EXPECT_EQ(request.userAgent.rfind("DeduzIzo/", 0), 0u) << request.userAgent;
    EXPECT_NE(request.userAgent.find(" ("), std::string::npos) << request.userAgent;
    EXPECT_EQ(request.userAgent.back(), ')') << request.userAgent;
  }
  const EventCollector::Stats stats = collector.stats();
  EXPECT_EQ(stats.sent, 7u);
  EXPECT_EQ(stats.acknowledged, 7u);
}

// The collector answers the first post after the client has given up on it: the events are
// sent again, under the same ids, so the backend can drop the second copy.
TEST(EventCollectorTest, ALateAnswerLeavesDuplicatesABackendCanDrop) {
  test::LocalHttpServer server;
  server.Serve("/collect", {{200, "", 800ms}, {200, ""}});
  CollectorOptions options = QuickOptions(server.Url("/collect"));
  options.totalTimeoutMs = 300;
  EventCollector collector(options);
  collector.Enqueue(LoggedEvents(41, 2));
  ASSERT_TRUE(collector.WaitUntilIdle(10s));
  const std::vector<std::string> bodies = server.Bodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(IdsOf(bodies[0]), (std::vector<std::string>{"s-41", "s-42"}));
  EXPECT_EQ(IdsOf(bodies[1]), IdsOf(bodies[0]));
  EXPECT_EQ(collector.stats().retried, 2u);
}

// Events pushed out of a full queue were not delivered: the mark stops before the first of
// them, so the next run sends them (and what followed) again.
TEST(EventCollectorTest, EventsPushedOutOfAFullQueueHoldTheDeliveryMarkBack) {
  test::LocalHttpServer server;
  server.Serve("/collect", {{200, "", 300ms}});
  std::vector<int64_t> marks;
  CollectorOptions options = QuickOptions(server.Url("/collect"));
  options.maxQueuedEvents = 4;
  options.maxEventsPerPost = 2;
  options.onDelivered = [&marks](int64_t row) { marks.push_back(row); };
  {
    EventCollector collector(options);
    collector.Enqueue(LoggedEvents(1, 2));  // in flight at once
    while (server.Hits("/collect") == 0) std::this_thread::sleep_for(1ms);
    collector.Enqueue(LoggedEvents(3, 4));  // rows 3 and 4 make room for 5 and 6
    ASSERT_TRUE(collector.WaitUntilIdle(10s));
    EXPECT_EQ(collector.stats().dropped, 2u);
  }
  EXPECT_EQ(marks, std::vector<int64_t>{2});
}

}  // namespace
}  // namespace dz
