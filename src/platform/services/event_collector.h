// EventCollector: posts committed analytics events to a collector over HTTP as JSON
// ({"events": [{"id", "name", "params", "session", "time"}, ...]}), in batches, over one
// reused connection, on a worker thread of its own. Each event's "id" stays the same however
// often it is sent, so a backend can drop a duplicate.
//
// A post that fails with a 5xx, 408 or 429 answer, a time-out or no answer is retried with a
// doubling, jittered back-off that waits at least as long as the answer's Retry-After. Any
// other 4xx answer refuses the batch for good: it is dropped, with one warning in the run.
// The queue is bounded and drops its oldest waiting events when full, counting every drop,
// so a collector that is down costs memory only up to the bound and never slows a frame.
// Events from the event log report back how far delivery has come (`onDelivered`), so that
// what this run could not deliver is sent by the next.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/services/event_log.h"

namespace dz {

struct CollectorOptions {
  std::string url;  // http:// or https://
  size_t maxQueuedEvents = 10000;
  size_t maxEventsPerPost = 200;
  // How long the first event of a post waits for others to join it (a full post goes at once).
  std::chrono::milliseconds batchDelay{1000};
  std::chrono::milliseconds firstBackoff{500};
  std::chrono::milliseconds maxBackoff{60000};
  // Each wait is the back-off times a random factor between 1 - jitter and 1 + jitter, so that
  // many players do not come back to a collector in step.
  double backoffJitter = 0.25;
  long connectTimeoutMs = 2000;
  long totalTimeoutMs = 5000;
  // Worker thread: every event of the log up to this row has been accepted or refused for
  // good (events pushed out of a full queue hold the mark back).
  std::function<void(int64_t row)> onDelivered;
};

class EventCollector {
 public:
  explicit EventCollector(CollectorOptions options);
  ~EventCollector();  // stops at once: a post in flight is canceled, the queue is dropped
  EventCollector(const EventCollector&) = delete;
  EventCollector& operator=(const EventCollector&) = delete;

  // Any thread.
  void Enqueue(const std::vector<AnalyticsEvent>& events);

  struct Stats {
    uint64_t sent = 0;          // events posted for the first time
    uint64_t acknowledged = 0;  // events the collector accepted
    uint64_t retried = 0;       // events posted again after a failed post
    uint64_t dropped = 0;       // events refused for good or pushed out of a full queue
    uint64_t failedPosts = 0;
    size_t queued = 0;  // waiting, the batch in flight included
    std::vector<std::chrono::milliseconds> backoffs;  // each wait after a failure, in order
  };
  Stats stats() const;

  // Tests and shutdown: waits until the queue is empty or `limit` has passed.
  bool WaitUntilIdle(std::chrono::milliseconds limit) const;
  // Shutdown: posts what is queued without waiting for more events, and waits until the
  // queue is empty, a post fails or `limit` has passed. True when everything was delivered.
  bool Finish(std::chrono::milliseconds limit);

 private:
  void Run();
  std::chrono::milliseconds WaitAfterFailure(std::chrono::milliseconds backoff,
                                             const HttpResponse& response);
  void Settle(size_t count);  // the first `count` events are done with
  void WarnRefusedOnce(const HttpResponse& response, size_t count);

  CollectorOptions options_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<AnalyticsEvent> queue_;
  size_t inFlight_ = 0;
  size_t posted_ = 0;  // how many at the front of the queue went out at least once
  std::chrono::steady_clock::time_point firstQueuedAt_;
  int64_t markHold_ = std::numeric_limits<int64_t>::max();  // the lowest row pushed out
  int64_t deliveredRow_ = 0;
  bool isRefusalWarned_ = false;
  bool finishing_ = false;
  bool isBackingOff_ = false;  // waiting after a failed post
  bool stopping_ = false;
  Stats stats_;
  HttpCancel cancel_;
  std::thread worker_;
};

}  // namespace dz
