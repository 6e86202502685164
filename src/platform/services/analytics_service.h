// AnalyticsService: the analytics backend of the desktop build. Events go to the event log
// (and, when a collector address is set, from there to the collector); the dependency check
// opens the log on a worker thread and answers on the main thread. Consent is stored in the
// preference store. The crash reporter is switched on through it, and a crash report left by
// the last run becomes one "App_Crash" event once the log is open. There is no push
// messaging on the desktop.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/services/event_collector.h"
#include "platform/services/event_log.h"

namespace dz {

enum class ConsentType { AdUserData, AnalyticsStorage, AdPersonalization, AdStorage };
enum class DependencyStatus { Available, UnavailableOther };

struct AnalyticsServiceOptions {
  std::filesystem::path dataFolder;
  std::string collectorUrl;  // empty: no collector
  CollectorOptions collector;  // its url is collectorUrl
};

class AnalyticsService {
 public:
  explicit AnalyticsService(AnalyticsServiceOptions options);
  ~AnalyticsService();  // writes what is pending and gives the collector a moment to send it
  AnalyticsService(const AnalyticsService&) = delete;
  AnalyticsService& operator=(const AnalyticsService&) = delete;

  // The one in force; may be null (the game then sends nothing).
  static AnalyticsService* Current();
  static void SetCurrent(AnalyticsService* service);

  // Stored as "Analytics_Consent_<type>" = 1 or 0.
  void SetConsent(ConsentType type, bool granted);
  static bool HasConsent(ConsentType type);

  // At start-up, before the first frame: opens the event log at once, so that the check
  // below answers on the next drain. False (and why) when it cannot be opened.
  bool OpenLog(std::string* error);

  // Opens the event log off the main thread (unless it is open); onDone runs on the main
  // thread (unless the service is destroyed first).
  void CheckAndFixDependencies(std::function<void(DependencyStatus, const std::string&)> onDone);
  bool IsReady() const { return static_cast<bool>(log_); }

  void EnableCrashCollection();

  // Returns the problem, or an empty string. Until the log is open every event is refused.
  // `params` is a JSON object in text form.
  std::string LogEvent(std::string_view name, std::string params = "{}");

  static constexpr const char* kCrashEvent = "App_Crash";

  const std::string& sessionId() const { return sessionId_; }
  // The end of a run: writes what is pending and lets the collector post what it holds,
  // for at most `limit` (what is left goes out with the next run). Once: later events wait
  // in the log for the next run, so that the exit does not wait twice.
  void FinishDelivery(std::chrono::milliseconds limit);
  static constexpr std::chrono::milliseconds kCloseDeliveryLimit{500};

  EventLog* eventLog() { return log_.get(); }
  // Made once the log is open, when a collector address is set.
  EventCollector* collector() { return collector_.get(); }
  const std::filesystem::path& dataFolder() const { return options_.dataFolder; }

 private:
  AnalyticsServiceOptions options_;
  std::string sessionId_;
  std::unique_ptr<EventCollector> collector_;  // stopped before the log it reports to
  std::shared_ptr<EventLog> log_;
  std::thread opener_;
  std::string pendingCrashEvent_;  // parameters of the crash event not yet logged
  bool isDeliveryFinished_ = false;

  void SendPendingCrashEvent();
  void AdoptLog(std::shared_ptr<EventLog> log);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace dz
