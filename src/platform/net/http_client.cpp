/*
 * Runs blocking HTTP requests through libcurl and offers a threaded variant that hands its answer
 * to the main thread. Perform sets up the easy handle, lets RunTransfer drive it on the multi
 * handle while OnData gathers the body, then turns curl's result into a response. A cancel sets a
 * flag and wakes the multi handle registered in HttpCancel, whose mutex guards that pointer.
 * HttpTask wraps one such request in a thread, which its destructor cancels and joins.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <cctype>
#include <thread>

#include "platform/core/main_thread_queue.h"

namespace dz {
namespace {

void InitCurlOnce() {
  // Threads may open their first connections together; call_once makes the others wait until the
  // global setup has finished.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How long one wait for the sockets lasts at most; a cancel wakes it sooner.
constexpr int kPollMs = 1000;

struct Transfer {
  HttpResponse* response;
  size_t maxBytes;
  bool tooLarge = false;
};

// Checks the cap before appending, so the body never grows past it: with a cap of 10 and 8 bytes
// held, 2 more are taken and 3 are refused. The tooLarge flag lets Perform tell this apart from
// other write errors.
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

void SetOptions(CURL* curl, const HttpRequest& request, Transfer& transfer, curl_slist* headers,
                char* errorText) {
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM: we run on threads
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so the request must outlive the transfer. The
    // explicit size below lets a body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
}

// Runs the transfer until it ends or `cancel` is set; false when canceled.
bool RunTransfer(CURLM* multi, CURL* curl, HttpCancel* cancel, CURLcode* code) {
  curl_multi_add_handle(multi, curl);
  bool isCanceled = false;
  int running = 1;
  while (running > 0) {
    // Checked before the first perform too, so a request given an already canceled HttpCancel
    // sends nothing.
    if (cancel && cancel->IsCanceled()) {
      isCanceled = true;
      break;
    }
    if (curl_multi_perform(multi, &running) != CURLM_OK) break;
    // A wakeup that arrives between the check above and this call is not lost: curl makes the next
    // poll return at once.
    if (running > 0) curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
  }
  *code = CURLE_OK;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE && message->easy_handle == curl) *code = message->data.result;
  }
  // Removing a transfer that is still under way closes its connection.
  curl_multi_remove_handle(multi, curl);
  return !isCanceled;
}

// Only `text` is lowered, so `start` must be lower case already. The cast keeps bytes above 127
// from reaching tolower as negative values.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

}  // namespace

bool IsHttpAddress(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(url, scheme)) {
      const std::string_view rest = url.substr(scheme.size());
      return !rest.empty() && rest.front() != '/';
    }
  }
  return false;
}

void HttpCancel::Cancel() {
  std::lock_guard lock(mutex_);
  canceled_ = true;
  // The lock is held during the wakeup, so Perform cannot clear the pointer and go on to release
  // the handle meanwhile.
  if (waiting_) curl_multi_wakeup(static_cast<CURLM*>(waiting_));
}

struct HttpConnection::Handles {
  CURL* curl = curl_easy_init();
  CURLM* multi = curl_multi_init();  // holds the open connections between requests
  ~Handles() {
    curl_multi_cleanup(multi);
    curl_easy_cleanup(curl);
  }
};

HttpConnection::HttpConnection() {
  // Must come before Handles, whose member initializers already call into curl.
  InitCurlOnce();
  handles_ = std::make_unique<Handles>();
}

HttpConnection::~HttpConnection() = default;

HttpResponse HttpConnection::Perform(const HttpRequest& request, HttpCancel* cancel) {
  HttpResponse response;
  CURL* curl = handles_->curl;
  CURLM* multi = handles_->multi;
  if (!curl || !multi) {
    response.error = "curl could not start";
    return response;
  }
  // Also drops the previous request's options, among them POST and pointers to that call's local
  // variables.
  curl_easy_reset(curl);  // keeps the connection for the next request
  Transfer transfer{&response, request.maxBodyBytes, false};
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
  SetOptions(curl, request, transfer, headers, errorText);

  if (cancel) {
    std::lock_guard lock(cancel->mutex_);
    cancel->waiting_ = multi;
  }
  CURLcode code = CURLE_OK;
  const bool isFinished = RunTransfer(multi, curl, cancel, &code);
  if (cancel) {
    std::lock_guard lock(cancel->mutex_);
    cancel->waiting_ = nullptr;
  }

  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  curl_off_t retryAfter = 0;
  if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) == CURLE_OK && retryAfter > 0) {
    response.retryAfterSeconds = static_cast<long>(retryAfter);
  }
  // Tested first because a canceled transfer leaves the code at CURLE_OK; a 200 whose body was cut
  // off would otherwise count as a success.
  if (!isFinished) {
    response.error = "canceled";
  } else if (code == CURLE_OK) {
    // Redirects are not followed, so a 301 ends here as "HTTP 301".
    response.ok = response.status >= 200 && response.status < 300;
    if (!response.ok) response.error = fmt::format("HTTP {}", response.status);
  } else if (transfer.tooLarge) {
    response.error = fmt::format("answer larger than {} bytes", request.maxBodyBytes);
  } else {
    response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    response.error = errorText[0] ? errorText : curl_easy_strerror(code);
  }
  if (!response.ok) response.body.clear();
  // curl reads the header list during the transfer without copying it, so it is freed only now.
  curl_slist_free_all(headers);
  return response;
}

HttpResponse PerformHttp(const HttpRequest& request, HttpCancel* cancel) {
  return HttpConnection().Perform(request, cancel);
}

struct HttpTask::State {
  HttpCancel cancel;
  std::thread thread;
};

std::unique_ptr<HttpTask> HttpTask::Start(HttpRequest request,
                                          std::function<void(HttpResponse)> onDone) {
  std::unique_ptr<HttpTask> task(new HttpTask());
  task->state_ = std::make_shared<State>();
  std::weak_ptr<State> weak = task->state_;
  State* state = task->state_.get();
  // The raw pointer stays valid because the destructor joins the thread before state_ is released.
  // The thread holds no owning reference; the posted callback can therefore see from the weak one
  // whether the task still exists.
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
  state_->cancel.Cancel();  // wakes the transfer, so the join below is short
  if (state_->thread.joinable()) state_->thread.join();
}

}  // namespace dz
