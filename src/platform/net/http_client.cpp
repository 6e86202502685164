/*
 * Runs a blocking libcurl transfer and offers a threaded wrapper around it. The blocking call sets
 * up a curl handle whose callbacks collect the body and poll a cancel flag, then turns curl's
 * result into a response. The wrapper makes that call on its own thread and posts the response to
 * the main-thread queue. A shared state holds the flag and the thread, and its lifetime decides
 * whether the posted callback still runs.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>
#include <thread>

#include "platform/core/main_thread_queue.h"

namespace dz {
namespace {

// Requests can start on several threads at once; the once flag makes the others wait until curl's
// global setup has finished.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
  HttpResponse* response;
  size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

// The size is checked before appending, so the body never exceeds the cap. With a cap of 10 and 6
// bytes held, a chunk of 4 fits and a chunk of 5 ends the transfer.
size_t OnData(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->response->body.size() + bytes > transfer->maxBytes) {
    transfer->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  transfer->response->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* transfer = static_cast<Transfer*>(user);
  return transfer->cancel && transfer->cancel->load() ? 1 : 0;
}

}  // namespace

HttpResponse PerformHttp(const HttpRequest& request, const std::atomic<bool>* cancel) {
  InitCurlOnce();
  HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.error = "curl could not start";
    return response;
  }
  Transfer transfer{&response, request.maxBodyBytes, false, cancel};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM: we run on threads
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Without this, curl never calls OnProgress and cancel has no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps only the pointer, so the request must outlive the transfer. The explicit size
    // lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (code == CURLE_OK) {
    // Redirects are not followed, so a 302 ends here as "HTTP 302".
    response.ok = response.status >= 200 && response.status < 300;
    if (!response.ok) response.error = fmt::format("HTTP {}", response.status);
  } else if (transfer.tooLarge) {
    response.error = fmt::format("answer larger than {} bytes", request.maxBodyBytes);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    response.error = "canceled";
  } else {
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    response.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  if (!response.ok) response.body.clear();
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return response;
}

struct HttpTask::State {
  std::atomic<bool> cancel{false};
  std::thread thread;
};

std::unique_ptr<HttpTask> HttpTask::Start(HttpRequest request,
                                          std::function<void(HttpResponse)> onDone) {
  std::unique_ptr<HttpTask> task(new HttpTask());
  task->state_ = std::make_shared<State>();
  std::weak_ptr<State> weak = task->state_;
  State* state = task->state_.get();
  // The thread holds no owning reference: the raw pointer stays valid because the destructor joins
  // before releasing the state.
  state->thread = std::thread([weak, state, request = std::move(request),
                               onDone = std::move(onDone)]() mutable {
    HttpResponse response = PerformHttp(request, &state->cancel);
    MainThreadQueue::Post([weak, response = std::move(response), onDone = std::move(onDone)] {
      if (weak.lock()) onDone(response);  // the task was not destroyed in between
    });
  });
  return task;
}

HttpTask::~HttpTask() {
  if (!state_) return;
  // Set before the join, which would otherwise wait for the request to run its course.
  state_->cancel = true;
  if (state_->thread.joinable()) state_->thread.join();
}

}  // namespace dz
