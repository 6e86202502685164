// JorvAnalysisManager: the game's one door to analytics, crash reporting and messaging.
// When its scene starts it sets consent, waits for the service's dependency check, switches
// crash reports on, fetches and applies the remote values, and then asks the adverts to
// start (AdsStartupSignal, answered by the ads side above). Events sent before the service is
// ready are dropped, as the game always did. Its jobs live in files of their own:
// jorv_analysis_startup.cpp (consent, dependency check), jorv_analysis_remote_fetch.cpp,
// jorv_analysis_events.cpp and jorv_analysis_ads_startup.cpp.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "analytics/ad_kinds.h"
#include "analytics/remote_config_data.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/services/remote_config_service.h"

namespace dz {

// The mediation SDK's record of one paid impression.
struct AdInfo {
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string AdFormat;
  double Revenue = 0;  // US dollars
};

class JorvAnalysisManager : public Component {
 public:
  enum class AnalyticsType {
    ENGINE_ANALYTICS,
    ANALYTICS_SERVICE,
    SOCIAL_ANALYTICS,
    NONE,
    ANALYTICS_SERVICE_AND_GAME_STATS,
  };

  static inline Ref<JorvAnalysisManager> Instance;

  AnalyticsType analyticsType = AnalyticsType::ENGINE_ANALYTICS;
  std::unique_ptr<RemoteConfigData> remote_adsSettings;    // "Device_Settings"
  std::unique_ptr<RemoteConfigData> remote_LowEndDevices;  // "LowEndDevices"
  Event<> OnServiceInitialized;
  Event<> OnRemoteConfigInitialized;
  bool sendAnalytics = false;

  static constexpr const char* kAdPlatform = "Mediation";
  static constexpr const char* kEventLogPrefix = "Analytics event: ";

  // The live facade, or null after logging that it is missing.
  static JorvAnalysisManager* instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void CustomEvent(std::string_view eventName);
  void AdAnalysis(BannerAdTypes adType);
  void AdAnalysis(AdType adType);
  void AdAnalysis(std::string_view adType);
  void PaidAdAnalytics(std::string_view adString, const AdInfo& info);

  void FetchRemoteConfig();
  Routine StartAdsInitilization();

  // How many times the chain asked the adverts to start (once per run of the chain).
  int adsInitialisations() const { return adsInitialisations_; }

  static void Fields(FieldList<JorvAnalysisManager>& f) {
    f("analyticsType", &JorvAnalysisManager::analyticsType);
  }

 private:
  Routine analyticsStartup();
  void FetchDataAsync();
  void FetchComplete(const FetchOutcome& outcome);
  void OnRemoteDataFetched();
  void SetupPluginRemoteData();
  void OnFetchAdsSettings(const RemoteConfigData& data);
  void OnFetchLowEndDevicesSettings(const RemoteConfigData& data);
  void SendEvent(std::string_view name, std::string params);

  int adsInitialisations_ = 0;
};

NLOHMANN_JSON_SERIALIZE_ENUM(JorvAnalysisManager::AnalyticsType,
                             {{JorvAnalysisManager::AnalyticsType::ENGINE_ANALYTICS, "ENGINE_ANALYTICS"},
                              {JorvAnalysisManager::AnalyticsType::ANALYTICS_SERVICE, "ANALYTICS_SERVICE"},
                              {JorvAnalysisManager::AnalyticsType::SOCIAL_ANALYTICS, "SOCIAL_ANALYTICS"},
                              {JorvAnalysisManager::AnalyticsType::NONE, "NONE"},
                              {JorvAnalysisManager::AnalyticsType::ANALYTICS_SERVICE_AND_GAME_STATS,
                               "ANALYTICS_SERVICE_AND_GAME_STATS"}})

// Sends a named event through the facade; skipped when the facade is missing.
void SendAnalyticsEvent(std::string_view eventName);

}  // namespace dz
