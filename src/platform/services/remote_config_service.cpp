#include "platform/services/remote_config_service.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>

#include "platform/content/safe_file.h"
#include "platform/core/main_thread_queue.h"
#include "platform/net/http_client.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

// Returned by reference, so that SetCurrent and the destructor can assign to it.
RemoteConfigService*& CurrentService() {
  static RemoteConfigService* current = nullptr;
  return current;
}

std::string NowText() {
  return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(std::chrono::system_clock::to_time_t(
                                                  std::chrono::system_clock::now())));
}

// The values as a JSON object, or the reason they are not one. The answer is outside input:
// its nesting is limited like any file's.
std::optional<nlohmann::json> ParseValues(const std::string& text, std::string* error) {
  Checked<nlohmann::json> values = ParseJsonLimited(text, "the answer");
  if (!values) {
    *error = values.error().message;
    return std::nullopt;
  }
  // Arrays and plain values are valid JSON too, but active_ must stay an object for lookups by
  // key.
  if (!values->is_object()) {
    *error = fmt::format("the answer should be a JSON object, found {}", values->type_name());
    return std::nullopt;
  }
  return std::move(*values);
}

}  // namespace

RemoteConfigService::RemoteConfigService(RemoteConfigSource source, std::filesystem::path dataFolder)
    : source_(std::move(source)), dataFolder_(std::move(dataFolder)) {}

RemoteConfigService::~RemoteConfigService() {
  request_.reset();  // cancels and joins; its answer is dropped
  // Another service may have been made current since; that one stays.
  if (CurrentService() == this) CurrentService() = nullptr;
}

RemoteConfigService* RemoteConfigService::Current() { return CurrentService(); }
void RemoteConfigService::SetCurrent(RemoteConfigService* service) { CurrentService() = service; }

const nlohmann::json* RemoteConfigService::Find(const std::string& key) const {
  const auto found = active_.find(key);
  // A key whose value is JSON null still gives a non-null pointer. The pointer aims into active_,
  // so the next successful Activate makes it stale.
  return found == active_.end() ? nullptr : &*found;
}

std::optional<nlohmann::json> RemoteConfigService::ReadCache() const {
  const Checked<std::string> text = ReadRegularFile(dataFolder_ / kCacheFile, kMaxBytes);
  if (!text) return std::nullopt;
  // The reason is dropped, because the caller reports why the fetch itself failed.
  std::string ignored;
  return ParseValues(*text, &ignored);
}

void RemoteConfigService::Fetch(std::function<void(const FetchOutcome&)> onDone) {
  std::weak_ptr<bool> alive = alive_;
  // The second caller gets only this Pending answer; the first callback stays in place and
  // receives the real outcome.
  if (onDone_) {
    MainThreadQueue::Post([alive, onDone = std::move(onDone)] {
      if (!alive.lock()) return;
      FetchOutcome pending;
      pending.status = LastFetchStatus::Pending;
      onDone(pending);
    });
    return;
  }
  onDone_ = std::move(onDone);
  if (!source_.file.empty()) {
    // A local file is read at once; its outcome still arrives through the queue, as a
    // fetch's would.
    const Checked<std::string> text = ReadRegularFile(source_.file, kMaxBytes);
    FetchOutcome outcome;
    std::string error;
    std::optional<nlohmann::json> values;
    if (!text) {
      // A local file has no fallback: when it cannot be read or parsed, the fetch fails even if a
      // cache exists.
      error = text.error().message;
    } else if (!(values = ParseValues(*text, &error))) {
      error = fmt::format("{}: {}", source_.file.string(), error);
    }
    outcome.error = error;
    MainThreadQueue::Post([this, alive, outcome, values] {
      if (alive.lock()) Finish(outcome, values);
    });
    return;
  }
  if (source_.url.empty()) {
    FetchOutcome outcome;
    outcome.error = "no remote configuration address in the settings";
    MainThreadQueue::Post([this, alive, outcome] {
      if (alive.lock()) Finish(outcome, std::nullopt);
    });
    return;
  }
  HttpRequest request;
  request.url = source_.url;
  request.connectTimeoutMs = source_.connectTimeoutMs;
  request.totalTimeoutMs = source_.totalTimeoutMs;
  request.maxBodyBytes = kMaxBytes;
  // This callback may use `this` without the alive check, because the destructor resets request_
  // first.
  request_ = HttpTask::Start(request, [this](const HttpResponse& response) {
    FetchOutcome outcome;
    std::optional<nlohmann::json> values;
    std::string error = response.error;
    // When the post itself failed, error keeps the transport's reason; when the body is bad,
    // ParseValues replaces it.
    if (response.ok) values = ParseValues(response.body, &error);
    if (!values) {
      outcome.error = fmt::format("{}: {}", source_.url, error);
      // Unreachable or broken: the last good values stand in.
      if (std::optional<nlohmann::json> cached = ReadCache()) {
        // The error text stays set beside the cached values, so the caller can tell why they were
        // used.
        outcome.isFromCache = true;
        values = std::move(cached);
      }
    }
    Finish(outcome, values);
  });
}

void RemoteConfigService::Finish(FetchOutcome outcome, std::optional<nlohmann::json> values) {
  outcome.fetchTime = NowText();
  // Cached values count as a success as well. On a failure fetched_ is left alone, so values from
  // an earlier fetch that were not yet activated can still be activated.
  if (values) {
    outcome.status = LastFetchStatus::Success;
    fetched_ = std::move(values);
  } else {
    outcome.task = FetchTaskState::Faulted;
    outcome.status = LastFetchStatus::Failure;
    outcome.reason = FetchFailureReason::Error;
  }
  auto onDone = std::move(onDone_);
  // Cleared before the call, since a Fetch made from inside onDone would otherwise be answered
  // Pending. A moved-from function is not sure to be empty, hence the explicit null.
  onDone_ = nullptr;
  if (onDone) onDone(outcome);
}

bool RemoteConfigService::Activate() {
  if (!fetched_) return false;
  active_ = std::move(*fetched_);
  fetched_.reset();
  // Kept through a fresh temporary file, so a crash mid-write leaves the old values whole and
  // nothing planted at the temporary's name is written through. Active all the same when
  // the keeping fails (the file operations say why).
  const std::filesystem::path file = dataFolder_ / kCacheFile;
  const std::filesystem::path temporary = dataFolder_ / (std::string(kCacheFile) + ".tmp");
  if (files::WriteTextDurable(temporary, active_.dump(2)) && !files::Move(temporary, file)) {
    files::Delete(temporary);
  }
  return true;
}

}  // namespace dz
