// RemoteConfigService: the remote values, as one JSON object of keys, fetched over HTTP(S)
// from a URL or read from a local file. A fetch runs off the main thread and its outcome
// comes back through the main-thread queue. Activation makes the fetched values the ones in
// force and keeps them in <data>/remote_config.json as the last good values, which stand in
// when a later fetch cannot reach the service.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace dz {

class HttpTask;

enum class FetchTaskState { Completed, Canceled, Faulted };
enum class LastFetchStatus { Success, Failure, Pending, NoFetchYet };
enum class FetchFailureReason { None, Error, Throttled };

struct FetchOutcome {
  FetchTaskState task = FetchTaskState::Completed;
  LastFetchStatus status = LastFetchStatus::NoFetchYet;
  FetchFailureReason reason = FetchFailureReason::None;
  std::string error;        // why the fetch failed, or why the last good values were used
  bool isFromCache = false;  // the service was unreachable; the last good values were fetched
  std::string fetchTime;    // UTC, ISO 8601
};

struct RemoteConfigSource {
  std::string url;                  // fetched when set
  std::filesystem::path file;       // read when set (wins over url)
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 5000;
};

class RemoteConfigService {
 public:
  RemoteConfigService(RemoteConfigSource source, std::filesystem::path dataFolder);
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // Main thread. onDone runs on the main thread, once, unless the service is destroyed first.
  // A fetch while another is in flight answers Pending at once (on the next drain).
  void Fetch(std::function<void(const FetchOutcome&)> onDone);
  // Makes the last fetched values active and stores them as the last good ones.
  bool Activate();

  // The active values; an empty object before activation.
  const nlohmann::json& All() const { return active_; }
  const nlohmann::json* Find(const std::string& key) const;

  // The one in force for the game; may be null (no service in this run).
  static RemoteConfigService* Current();
  static void SetCurrent(RemoteConfigService* service);

  static constexpr const char* kCacheFile = "remote_config.json";
  static constexpr size_t kMaxBytes = 256 * 1024;

 private:
  void Finish(FetchOutcome outcome, std::optional<nlohmann::json> values);
  std::optional<nlohmann::json> ReadCache() const;

  RemoteConfigSource source_;
  std::filesystem::path dataFolder_;
  std::unique_ptr<HttpTask> request_;
  std::function<void(const FetchOutcome&)> onDone_;
  std::optional<nlohmann::json> fetched_;
  nlohmann::json active_ = nlohmann::json::object();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dz
