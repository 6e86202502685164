/*
 * Sends queued events to an HTTP collector from a worker thread. Enqueue appends to a deque; Run
 * copies a batch from its front into a request, posts it with mutex_ released and leaves the
 * events in place until an answer lets Settle erase them. inFlight_ and posted_ count from the
 * front of that deque, so an erase there has to adjust them. mutex_ guards the state the threads
 * share, and changed_ wakes Run, Finish and WaitUntilIdle.
 */
#include "platform/services/event_collector.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>

#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"
#include "platform/net/user_agent.h"

namespace dz {
namespace {

// The caller holds the collector's mutex_ and keeps `count` within the queue's size.
std::string ToJson(const std::deque<AnalyticsEvent>& queue, size_t count) {
  nlohmann::json events = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) {
    const AnalyticsEvent& event = queue[i];
    nlohmann::json params = nlohmann::json::parse(event.params, nullptr, false);
    // The parser is told not to throw, so malformed params come back as a discarded value; the
    // event is still sent, with an empty object.
    if (params.is_discarded()) params = nlohmann::json::object();
    nlohmann::json sent = {{"name", event.name},
                           {"params", std::move(params)},
                           {"session", event.session},
                           {"time", event.time}};
    if (const std::string id = event.Id(); !id.empty()) sent["id"] = id;
    events.push_back(std::move(sent));
  }
  return nlohmann::json{{"events", std::move(events)}}.dump();
}

// A 4xx answer says the batch itself is wrong: sending it again cannot help. A time-out
// (408) and "too many requests" (429) are the exceptions.
bool IsRefusal(const HttpResponse& response) {
  // For example, 400 and 404 give true, while 408, 429 and 503 give false and lead to a retry.
  return response.status >= 400 && response.status < 500 && response.status != 408 &&
         response.status != 429;
}

}  // namespace

EventCollector::EventCollector(CollectorOptions options) : options_(std::move(options)) {
  worker_ = std::thread([this] { Run(); });
}

EventCollector::~EventCollector() {
  {
    std::lock_guard lock(mutex_);  // so the worker cannot miss the wake-up
    stopping_ = true;
  }
  // Comes after stopping_ is set, so that Run, back from the canceled post, leaves instead of
  // backing off for a retry.
  cancel_.Cancel();
  changed_.notify_all();
  worker_.join();
}

void EventCollector::Enqueue(const std::vector<AnalyticsEvent>& events) {
  {
    std::lock_guard lock(mutex_);
    // Events that join a waiting queue keep its deadline, so a steady stream cannot put a post off
    // for ever.
    if (queue_.empty()) firstQueuedAt_ = std::chrono::steady_clock::now();
    for (const AnalyticsEvent& event : events) {
      // What went out already stays at the front; the oldest event not yet sent makes room.
      if (queue_.size() >= options_.maxQueuedEvents) {
        ++stats_.dropped;
        // With 200 events in flight or awaiting a retry, index 200 is the first that may go. The
        // indices before it stay as they were, which Run relies on when it settles the batch.
        const size_t oldestUnsent = std::max(inFlight_, posted_);
        if (queue_.size() <= oldestUnsent) continue;  // all of it went out: the newcomer goes
        const auto pushedOut = queue_.begin() + static_cast<std::ptrdiff_t>(oldestUnsent);
        // If row 7 is pushed out, markHold_ becomes 7 and Settle reports at most row 6, which
        // leaves row 7 to the next run.
        if (pushedOut->row > 0) markHold_ = std::min(markHold_, pushedOut->row);
        queue_.erase(pushedOut);
      }
      queue_.push_back(event);
    }
  }
  changed_.notify_all();
}

EventCollector::Stats EventCollector::stats() const {
  std::lock_guard lock(mutex_);
  Stats copy = stats_;
  copy.queued = queue_.size();
  return copy;
}

bool EventCollector::WaitUntilIdle(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  // Settle erases a batch after its answer, so an empty queue also means that nothing is in
  // flight.
  return changed_.wait_for(lock, limit, [this] { return queue_.empty(); });
}

bool EventCollector::Finish(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  changed_.notify_all();
  std::unique_lock lock(mutex_);
  // A collector that has just failed is not waited for: the next run sends what is left.
  return changed_.wait_for(lock, limit, [this] { return queue_.empty() || isBackingOff_; }) &&
         queue_.empty();
}

// Run calls this with mutex_ held, once the batch is accepted or refused.
void EventCollector::Settle(size_t count) {
  int64_t lastRow = 0;
  for (size_t i = 0; i < count; ++i) lastRow = std::max(lastRow, queue_[i].row);
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
  posted_ -= std::min(posted_, count);
  inFlight_ = 0;
  if (!queue_.empty()) firstQueuedAt_ = std::chrono::steady_clock::now();
  // Rows 8 to 12 settled with markHold_ at 10 give min(12, 9) = 9. A batch without log rows gives
  // at most 0 and reports nothing.
  const int64_t mark = std::min(lastRow, markHold_ - 1);
  if (mark <= deliveredRow_) return;
  deliveredRow_ = mark;
  // Runs with mutex_ held, so the callback must not call back into this collector.
  if (options_.onDelivered) options_.onDelivered(mark);
}

void EventCollector::WarnRefusedOnce(const HttpResponse& response, size_t count) {
  if (isRefusalWarned_) return;
  isRefusalWarned_ = true;
  const std::string text = fmt::format(
      "The analytics collector refused {} events ({}); they are dropped, and later refusals "
      "are only counted",
      count, response.error);
  MainThreadQueue::Post([text] { Log::Warning(text); });
}

std::chrono::milliseconds EventCollector::WaitAfterFailure(std::chrono::milliseconds backoff,
                                                           const HttpResponse& response) {
  static thread_local std::minstd_rand random{std::random_device{}()};
  const double jitter = std::clamp(options_.backoffJitter, 0.0, 1.0);
  std::uniform_real_distribution<double> factor(1.0 - jitter, 1.0 + jitter);
  // A back-off of 500 ms with jitter 0.25 gives 375 to 625 ms.
  auto wait = std::chrono::milliseconds(
      static_cast<int64_t>(static_cast<double>(backoff.count()) * factor(random)));
  if (response.retryAfterSeconds) {
    wait = std::max<std::chrono::milliseconds>(wait, std::chrono::seconds(*response.retryAfterSeconds));
  }
  // The cap comes last and bounds Retry-After too: with the default of 60 s, an answer asking for
  // 120 s gives 60 s.
  return std::min(wait, options_.maxBackoff);
}

void EventCollector::Run() {
  HttpConnection connection;  // one for the whole run, kept open between posts
  const std::vector<std::string> headers = {"Content-Type: application/json",
                                            "User-Agent: " + GameUserAgent()};
  std::chrono::milliseconds backoff = options_.firstBackoff;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // A post waits a little for others to join it, unless it is full.
    changed_.wait_until(lock, firstQueuedAt_ + options_.batchDelay, [this] {
      return stopping_ || finishing_ || queue_.size() >= options_.maxEventsPerPost;
    });
    if (stopping_) break;
    inFlight_ = std::min(queue_.size(), options_.maxEventsPerPost);
    // If a post of 50 failed and 120 events are queued now, 50 count as retried, 70 as sent, and
    // posted_ becomes 120.
    stats_.retried += std::min(inFlight_, posted_);
    stats_.sent += inFlight_ - std::min(inFlight_, posted_);
    posted_ = std::max(posted_, inFlight_);
    HttpRequest request;
    request.method = "POST";
    request.url = options_.url;
    request.headers = headers;
    // Built before the unlock, because Enqueue may change the deque during the post.
    request.body = ToJson(queue_, inFlight_);
    request.connectTimeoutMs = options_.connectTimeoutMs;
    request.totalTimeoutMs = options_.totalTimeoutMs;
    request.maxBodyBytes = 64 * 1024;
    lock.unlock();
    const HttpResponse response = connection.Perform(request, &cancel_);
    lock.lock();
    if (stopping_) break;
    if (response.ok || IsRefusal(response)) {
      const size_t count = inFlight_;
      if (response.ok) {
        stats_.acknowledged += count;
      } else {
        stats_.dropped += count;
        WarnRefusedOnce(response, count);
      }
      Settle(count);
      backoff = options_.firstBackoff;
      changed_.notify_all();
      continue;
    }
    inFlight_ = 0;
    ++stats_.failedPosts;
    const std::chrono::milliseconds wait = WaitAfterFailure(backoff, response);
    stats_.backoffs.push_back(wait);
    isBackingOff_ = true;
    changed_.notify_all();
    // New events also signal changed_, but the predicate keeps them from cutting the back-off
    // short.
    changed_.wait_for(lock, wait, [this] { return stopping_; });
    isBackingOff_ = false;
    // Doubles the plain back-off, not the jittered wait: 500 ms, 1 s, 2 s and so on up to the cap.
    backoff = std::min(backoff * 2, options_.maxBackoff);
  }
}

}  // namespace dz
