// EventCollector: posts committed analytics events to a collector over HTTP as JSON
// ({"events": [{"name", "params", "session", "time"}, ...]}), on a worker thread of its own.
// A failed post is retried with a doubling back-off; the queue is bounded and drops its
// oldest events when full, counting every drop, so a collector that is down costs memory
// only up to the bound and never slows a frame.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/services/event_log.h"

namespace dz {

struct CollectorOptions {
  std::string url;
  size_t maxQueuedEvents = 10000;
  size_t maxEventsPerPost = 200;
  std::chrono::milliseconds firstBackoff{500};
  std::chrono::milliseconds maxBackoff{60000};
  long connectTimeoutMs = 2000;
  long totalTimeoutMs = 5000;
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
    uint64_t sent = 0;      // events the collector accepted
    uint64_t dropped = 0;   // events pushed out of a full queue
    uint64_t failedPosts = 0;
    size_t queued = 0;      // waiting, the batch in flight included
    std::vector<std::chrono::milliseconds> backoffs;  // each wait after a failure, in order
  };
  Stats stats() const;

  // Tests and shutdown: waits until the queue is empty or `limit` has passed.
  bool WaitUntilIdle(std::chrono::milliseconds limit) const;

 private:
  void Run();

  CollectorOptions options_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<AnalyticsEvent> queue_;
  size_t inFlight_ = 0;
  Stats stats_;
  std::atomic<bool> stopping_{false};
  HttpCancel cancel_;
  std::thread worker_;
};

}  // namespace dz
