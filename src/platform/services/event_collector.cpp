#include "platform/services/event_collector.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/net/http_client.h"

namespace dz {
namespace {

std::string ToJson(const std::deque<AnalyticsEvent>& queue, size_t count) {
  nlohmann::json events = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) {
    const AnalyticsEvent& event = queue[i];
    nlohmann::json params = nlohmann::json::parse(event.params, nullptr, false);
    if (params.is_discarded()) params = nlohmann::json::object();
    events.push_back({{"name", event.name},
                      {"params", std::move(params)},
                      {"session", event.session},
                      {"time", event.time}});
  }
  return nlohmann::json{{"events", std::move(events)}}.dump();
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
  cancel_.Cancel();
  changed_.notify_all();
  worker_.join();
}

void EventCollector::Enqueue(const std::vector<AnalyticsEvent>& events) {
  {
    std::lock_guard lock(mutex_);
    for (const AnalyticsEvent& event : events) {
      // The batch in flight stays at the front; the oldest waiting event makes room.
      if (queue_.size() >= options_.maxQueuedEvents) {
        if (queue_.size() > inFlight_) {
          queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
        } else {
          ++stats_.dropped;  // the bound is all in flight: the newcomer is the one dropped
          continue;
        }
        ++stats_.dropped;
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
  return changed_.wait_for(lock, limit, [this] { return queue_.empty(); });
}

void EventCollector::Run() {
  std::chrono::milliseconds backoff = options_.firstBackoff;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    inFlight_ = std::min(queue_.size(), options_.maxEventsPerPost);
    HttpRequest request;
    request.method = "POST";
    request.url = options_.url;
    request.headers = {"Content-Type: application/json"};
    request.body = ToJson(queue_, inFlight_);
    request.connectTimeoutMs = options_.connectTimeoutMs;
    request.totalTimeoutMs = options_.totalTimeoutMs;
    request.maxBodyBytes = 64 * 1024;
    lock.unlock();
    const HttpResponse response = PerformHttp(request, &cancel_);
    lock.lock();
    if (response.ok) {
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(inFlight_));
      stats_.sent += inFlight_;
      inFlight_ = 0;
      backoff = options_.firstBackoff;
      changed_.notify_all();
      continue;
    }
    inFlight_ = 0;
    if (stopping_) break;
    ++stats_.failedPosts;
    stats_.backoffs.push_back(backoff);
    changed_.wait_for(lock, backoff, [this] { return stopping_.load(); });
    backoff = std::min(backoff * 2, options_.maxBackoff);
  }
}

}  // namespace dz
