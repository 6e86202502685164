// HTTP requests with libcurl. Every request has a connect timeout, a total timeout and a
// cap on the size of the answer, so a host that never answers, answers slowly or answers
// without end costs at most the total timeout. A request can be canceled from any thread
// and ends at once: the waiting transfer is woken, not polled.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dz {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // http:// or https:// only
  std::string body;            // sent with POST
  std::vector<std::string> headers;  // "Name: value"
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 5000;
  size_t maxBodyBytes = size_t{1} << 20;  // a longer answer fails
};

struct HttpResponse {
  bool ok = false;   // the transfer finished and the status was 2xx
  long status = 0;   // 0 when no answer arrived
  std::string body;
  std::string error;  // why not ok: curl's text, "HTTP 500", "answer larger than N bytes"
  bool timedOut = false;
  std::optional<long> retryAfterSeconds;  // the answer's Retry-After, in either of its forms
};

// True for an address a request accepts: "http://" or "https://" (in any case) and a host.
bool IsHttpAddress(std::string_view url);

// Ends a request early, from any thread, with error "canceled". Once canceled it stays so:
// every later request given it ends at once.
class HttpCancel {
 public:
  void Cancel();
  bool IsCanceled() const { return canceled_.load(); }

 private:
  friend class HttpConnection;
  std::atomic<bool> canceled_{false};
  std::mutex mutex_;
  void* waiting_ = nullptr;  // the curl multi handle of the transfer under way, to wake it
};

// Requests one after another over the same connection where the server keeps it open.
// One thread at a time.
class HttpConnection {
 public:
  HttpConnection();
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Blocks until the request ends. Worker threads only.
  HttpResponse Perform(const HttpRequest& request, HttpCancel* cancel = nullptr);

 private:
  struct Handles;
  std::unique_ptr<Handles> handles_;
};

// One request on a connection of its own. Blocks: worker threads only.
HttpResponse PerformHttp(const HttpRequest& request, HttpCancel* cancel = nullptr);

// One request on a thread of its own. onDone runs on the main thread (from the main-thread
// queue) unless the task was destroyed first; destroying it cancels the request, which ends
// within a frame whatever the server does.
class HttpTask {
 public:
  static std::unique_ptr<HttpTask> Start(HttpRequest request,
                                         std::function<void(HttpResponse)> onDone);
  ~HttpTask();
  HttpTask(const HttpTask&) = delete;
  HttpTask& operator=(const HttpTask&) = delete;

 private:
  struct State;
  HttpTask() = default;
  std::shared_ptr<State> state_;
};

}  // namespace dz
