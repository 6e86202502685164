#include "platform/services/analytics_service.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <random>

#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"
#include "platform/net/http_client.h"
#include "platform/services/crash_reporter.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {

// Returns a reference, so that readers and writers share the one static pointer, null until
// SetCurrent.
AnalyticsService*& CurrentService() {
  static AnalyticsService* current = nullptr;
  return current;
}

// The keys are what the preference store holds between runs: renaming one makes an earlier choice
// read as not granted.
const char* ConsentKey(ConsentType type) {
  switch (type) {
    case ConsentType::AdUserData: return "Analytics_Consent_AdUserData";
    case ConsentType::AnalyticsStorage: return "Analytics_Consent_AnalyticsStorage";
    case ConsentType::AdPersonalization: return "Analytics_Consent_AdPersonalization";
    case ConsentType::AdStorage: return "Analytics_Consent_AdStorage";
  }
  return "Analytics_Consent";
}

double Now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Random, not seeded by the game: two runs with the same --seed are still two sessions.
std::string NewSessionId() {
  std::random_device device;
  // Each draw is padded to eight hex digits, so the id has 16 characters even when a draw is
  // small: 42 gives "0000002a".
  return fmt::format("{:08x}{:08x}", device(), device());
}

}  // namespace

AnalyticsService::AnalyticsService(AnalyticsServiceOptions options)
    : options_(std::move(options)), sessionId_(NewSessionId()) {}

AnalyticsService::~AnalyticsService() {
  alive_.reset();
  if (opener_.joinable()) opener_.join();
  // The run's end gave the collector its moment already (see FinishDelivery).
  if (!isDeliveryFinished_) FinishDelivery(kCloseDeliveryLimit);
  // The collector stops before the log it reports to; what it has not delivered is sent
  // by the next run.
  if (log_) log_->SetCommitListener(nullptr);
  collector_.reset();
  log_.reset();  // its worker writes the rest (and the delivery mark) first
  if (CurrentService() == this) CurrentService() = nullptr;
}

void AnalyticsService::FinishDelivery(std::chrono::milliseconds limit) {
  if (!log_ || !collector_) return;
  isDeliveryFinished_ = true;
  log_->Flush(EventLog::kCloseDeadline);  // the collector takes its events from the log
  collector_->Finish(limit);
}

AnalyticsService* AnalyticsService::Current() { return CurrentService(); }
void AnalyticsService::SetCurrent(AnalyticsService* service) { CurrentService() = service; }

void AnalyticsService::SetConsent(ConsentType type, bool granted) {
  Prefs::SetInt(ConsentKey(type), granted ? 1 : 0);
}

bool AnalyticsService::HasConsent(ConsentType type) { return Prefs::GetInt(ConsentKey(type), 0) == 1; }

void AnalyticsService::CheckAndFixDependencies(
    std::function<void(DependencyStatus, const std::string&)> onDone) {
  // Assigning to a joinable std::thread ends the program, so an earlier check is waited for here,
  // blocking the caller until its open finishes.
  if (opener_.joinable()) opener_.join();
  std::weak_ptr<bool> alive = alive_;
  if (log_) {
    // Posted rather than called directly, so onDone comes through the queue whether or not the log
    // was already open.
    MainThreadQueue::Post([alive, onDone = std::move(onDone)] {
      if (alive.lock()) onDone(DependencyStatus::Available, {});
    });
    return;
  }
  const std::filesystem::path file = options_.dataFolder / EventLog::kFileName;
  opener_ = std::thread([this, alive, file, onDone = std::move(onDone)] {
    std::string error;
    std::shared_ptr<EventLog> opened(EventLog::Open(file, &error).release());
    MainThreadQueue::Post([this, alive, opened, error, onDone] {
      if (!alive.lock()) return;  // the service went first; `opened` closes with this closure
      // Another open may have supplied the log since this one began; the first adopted stays and
      // this one is dropped.
      if (opened && !log_) {
        // The lambda is not mutable, so its captures are const and this move copies. `opened` is
        // therefore still set for the test below; in a mutable lambda it would be null after
        // adoption.
        AdoptLog(std::move(opened));
      }
      onDone(opened ? DependencyStatus::Available : DependencyStatus::UnavailableOther, error);
    });
  });
}

bool AnalyticsService::OpenLog(std::string* error) {
  if (log_) return true;
  std::shared_ptr<EventLog> opened(
      EventLog::Open(options_.dataFolder / EventLog::kFileName, error).release());
  if (!opened) return false;
  AdoptLog(std::move(opened));
  return true;
}

void AnalyticsService::AdoptLog(std::shared_ptr<EventLog> log) {
  log_ = std::move(log);
  if (!options_.collectorUrl.empty() && !IsHttpAddress(options_.collectorUrl)) {
    Log::Error(fmt::format(
        "The analytics collector address '{}' is not an http:// or https:// address: no "
        "events are posted this run",
        options_.collectorUrl));
  } else if (!options_.collectorUrl.empty()) {
    // The collector takes its events from the log, those earlier runs left undelivered
    // first, and tells the log how far it has come.
    CollectorOptions collector = options_.collector;
    collector.url = options_.collectorUrl;
    std::weak_ptr<EventLog> weakLog = log_;
    collector.onDelivered = [weakLog](int64_t row) {
      if (std::shared_ptr<EventLog> log = weakLog.lock()) log->MarkDelivered(row);
    };
    collector_ = std::make_unique<EventCollector>(std::move(collector));
    log_->SetCommitListener([collector = collector_.get()](const std::vector<AnalyticsEvent>& batch) {
      collector->Enqueue(batch);
    });
  }
  SendPendingCrashEvent();
}

void AnalyticsService::EnableCrashCollection() {
  // A report from the last run is taken first, so the new handlers cannot overwrite it.
  if (std::optional<CrashReport> report = CrashReporter::TakeReport(options_.dataFolder)) {
    Log::Warning(fmt::format("The last run crashed ({}, build {}); its report follows:\n{}",
                             report->signal, report->buildId, report->text));
    const std::string params =
        nlohmann::json{{"signal", report->signal}, {"build_id", report->buildId}}.dump();
    pendingCrashEvent_ = params;  // logged as soon as the event log is open
  }
  CrashReporter::Install(options_.dataFolder);
  SendPendingCrashEvent();
}

void AnalyticsService::SendPendingCrashEvent() {
  // Called both after adoption and after a report is taken, so either may happen first; whichever
  // comes second sends the event.
  if (!log_ || pendingCrashEvent_.empty()) return;
  LogEvent(kCrashEvent, std::move(pendingCrashEvent_));
  // A moved-from string has no guaranteed value; clearing it ensures the event is not sent twice.
  pendingCrashEvent_.clear();
}

std::string AnalyticsService::LogEvent(std::string_view name, std::string params) {
  if (!log_) return "the event log is not open";
  if (name.empty()) return "an event needs a name";
  AnalyticsEvent event{std::string(name), std::move(params), sessionId_, Now()};
  log_->Append(std::move(event));
  return {};
}

}  // namespace dz
