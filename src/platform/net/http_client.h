// One HTTP request with libcurl. Every request has a connect timeout, a total timeout and a
// cap on the size of the answer, so a host that never answers, answers slowly or answers
// without end costs at most the total timeout.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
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
};

// Blocks until the request ends. Worker threads only. Setting *cancel ends it early (within
// a fraction of a second) with error "canceled".
HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

// One request on a thread of its own. onDone runs on the main thread (from the main-thread
// queue) unless the task was destroyed first; destroying it cancels the request and joins.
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
