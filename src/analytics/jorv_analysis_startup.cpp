// The first job of the chain: consent, then the service's dependency check.
#include "analytics/jorv_analysis_manager.h"

#include <fmt/format.h>

#include "platform/foundation/log.h"
#include "platform/services/analytics_service.h"

namespace dz {

Routine JorvAnalysisManager::analyticsStartup() {
  AnalyticsService* service = AnalyticsService::Current();
  if (service) {
    service->SetConsent(ConsentType::AdUserData, true);
    service->SetConsent(ConsentType::AnalyticsStorage, true);
    service->SetConsent(ConsentType::AdPersonalization, true);
    service->SetConsent(ConsentType::AdStorage, true);
  }
  Log::Message("Checking Dependencies");
  // The answer lands in this shared record; the routine only polls it.
  auto answer = std::make_shared<std::pair<bool, DependencyStatus>>(false, DependencyStatus::UnavailableOther);
  auto error = std::make_shared<std::string>("no analytics service in this run");
  if (service) {
    service->CheckAndFixDependencies([answer, error](DependencyStatus status, const std::string& why) {
      *answer = {true, status};
      *error = why;
    });
  } else {
    answer->first = true;
  }
  std::pair<bool, DependencyStatus>* polled = answer.get();
  co_await WaitUntil([polled] { return polled->first; });

  if (service) service->EnableCrashCollection();
  if (answer->second != DependencyStatus::Available) {
    Log::Message(fmt::format("Analytics initialisation failed: {}", *error));
  } else {
    sendAnalytics = true;
    // There is no push messaging on the desktop: no token or message ever arrives.
    Log::Message("Push messaging has no desktop service; no messages will arrive");
    Log::Message("Analytics initialised successfully");
  }
  OnServiceInitialized.Invoke();
}

}  // namespace dz
