#include "analytics/jorv_analysis_manager.h"

#include "ads/ad_controller.h"
#include "ads/jorv_admob.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analytics/device_settings_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/services/analytics_service.h"
#include "platform/storage/prefs.h"

namespace dz {

DZ_REGISTER_COMPONENT(JorvAnalysisManager);

namespace {

// The application's version text, the parameter name of "Ads_Analysis".
constexpr const char* kApplicationVersion = "1.0";

const char* AdTypeEventName(AdType type) {
  switch (type) {
    case AdType::STATIC: return "ad_static";
    case AdType::INTERSTITIAL: return "ad_interstitial";
    case AdType::REWARDED: return "ad_rewarded";
    case AdType::REWARDED_INTERSTITIAL: return "ad_rewarded_interstitial";
    case AdType::NO_AD: return "ad_no_reward";
    case AdType::OPEN_AD: return "ad_app_open";
    case AdType::OPEN_AD_MAX: return "ad_app_open_max";
    case AdType::INTERSTITIAL_LIMITED: return "ad_limited_interstitial";
  }
  return "";
}

// A remote JSON entry with its default text, logged (or the error when the text is empty).
std::unique_ptr<RemoteConfigData> MakeJsonEntry(const char* name, std::string json,
                                                const char* logFormat, const char* emptyError) {
  auto entry = std::make_unique<RemoteConfigData>();
  entry->name = name;
  entry->type = RemoteConfigData::DataType::JSON;
  entry->DefaultValue_Json = std::move(json);
  if (entry->DefaultValue_Json.empty()) {
    Log::Error(emptyError);
  } else {
    Log::Message(fmt::format(fmt::runtime(logFormat), entry->DefaultValue_Json));
  }
  return entry;
}

}  // namespace

JorvAnalysisManager* JorvAnalysisManager::instance() {
  if (JorvAnalysisManager* live = Instance.get()) return live;
  Log::Message(
      "JorvAnalysisManager instance is null. Make sure the instance is initialized before "
      "accessing it.");
  return nullptr;
}

void SendAnalyticsEvent(std::string_view eventName) {
  if (JorvAnalysisManager* analytics = JorvAnalysisManager::instance()) {
    analytics->CustomEvent(eventName);
  }
}

void JorvAnalysisManager::Awake() {
  if (JorvAnalysisManager* live = Instance.get(); live && live != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = Ref<JorvAnalysisManager>(this);
}

void JorvAnalysisManager::OnDestroy() {
  if (Instance.get() == this) Instance = Ref<JorvAnalysisManager>();
}

void JorvAnalysisManager::Start() {
  OnServiceInitialized.Add(this, &JorvAnalysisManager::FetchRemoteConfig);
  StartRoutine(analyticsStartup());
  SetupPluginRemoteData();
}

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

void JorvAnalysisManager::OnTokenReceived(const std::string& token) {
  Log::Message("Received Registration Token: " + token);
}

void JorvAnalysisManager::SendEvent(std::string_view name, std::string params) {
  AnalyticsService* service = AnalyticsService::Current();
  const std::string problem =
      service ? service->LogEvent(name, std::move(params)) : "no analytics service in this run";
  if (!problem.empty()) Log::Error(fmt::format("Analytics event {} not sent: {}", name, problem));
}

void JorvAnalysisManager::CustomEvent(std::string_view eventName) {
  if (!sendAnalytics) return;
  Log::Message(fmt::format("{}{}", kEventLogPrefix, eventName));
  SendEvent(eventName, "{}");
}

void JorvAnalysisManager::AdAnalysis(BannerAdTypes adType) {
  if (!sendAnalytics) return;
  switch (adType) {
    case BannerAdTypes::BANNER: AdAnalysis(std::string_view("ad_banner")); break;
    case BannerAdTypes::ADAPTIVE: AdAnalysis(std::string_view("ad_adaptive_banner")); break;
    case BannerAdTypes::NATIVE: AdAnalysis(std::string_view("ad_native")); break;
    case BannerAdTypes::IDLE_NATIVE: break;
  }
}

void JorvAnalysisManager::AdAnalysis(AdType adType) {
  if (!sendAnalytics) return;
  AdAnalysis(std::string_view(AdTypeEventName(adType)));
}

void JorvAnalysisManager::AdAnalysis(std::string_view adType) {
  if (!sendAnalytics) return;
  if (analyticsType == AnalyticsType::NONE) {
    Log::Message("No analytics sent");
  } else if (analyticsType == AnalyticsType::ENGINE_ANALYTICS) {
    SendEvent("Ads_Analysis", nlohmann::json{{kApplicationVersion, adType}}.dump());
  }
}

void JorvAnalysisManager::PaidAdAnalytics(std::string_view /*adString*/, const AdInfo& info) {
  if (!sendAnalytics) return;
  if (analyticsType == AnalyticsType::NONE) {
    Log::Message("No analytics sent");
    return;
  }
  if (analyticsType != AnalyticsType::ANALYTICS_SERVICE) return;
  nlohmann::ordered_json params;
  params["ad_platform"] = kAdPlatform;
  params["ad_source"] = info.NetworkName;
  params["ad_unit_name"] = info.AdUnitIdentifier;
  params["ad_format"] = info.AdFormat;
  params["value"] = info.Revenue;
  params["currency"] = "USD";
  const std::string text = params.dump();
  SendEvent("ad_impression", text);
  Log::Message("ad_impression" + text);
}

void JorvAnalysisManager::setAdValue(const std::string& str, const std::string& val) {
  Prefs::SetString("tROAS" + str, val);
}
std::string JorvAnalysisManager::getAdValue(const std::string& str) {
  return Prefs::GetString("tROAS" + str, "0");
}

void JorvAnalysisManager::FetchRemoteConfig() {
  Log::Message("Fetching remote configuration");
  FetchDataAsync();
}

void JorvAnalysisManager::FetchDataAsync() {
  RemoteConfigService* service = RemoteConfigService::Current();
  if (!service) {
    FetchOutcome none;
    none.task = FetchTaskState::Faulted;
    none.status = LastFetchStatus::Failure;
    none.reason = FetchFailureReason::Error;
    none.error = "no remote configuration service in this run";
    FetchComplete(none);
    return;
  }
  Ref<JorvAnalysisManager> self(this);
  service->Fetch([self](const FetchOutcome& outcome) {
    if (JorvAnalysisManager* facade = self.get()) facade->FetchComplete(outcome);
  });
}

void JorvAnalysisManager::FetchComplete(const FetchOutcome& outcome) {
  if (outcome.task == FetchTaskState::Canceled) {
    Log::Message("Fetch canceled.");
  } else if (outcome.task == FetchTaskState::Faulted) {
    Log::Message("Fetch encountered an error.");
  } else {
    Log::Message("Fetch completed successfully!");
  }
  switch (outcome.status) {
    case LastFetchStatus::Success: {
      if (outcome.isFromCache) {
        Log::Warning(fmt::format("Remote configuration unreachable ({}); using the last good values",
                                 outcome.error));
      }
      RemoteConfigService* service = RemoteConfigService::Current();
      if (service) service->Activate();
      Log::Message(fmt::format("Remote data loaded and ready (last fetch time {0}).", outcome.fetchTime));
      OnRemoteDataFetched();
      JorvRemoteConfig::FetchRemoteVariables();
      OnRemoteConfigInitialized.Invoke();
      StartRoutine(StartAdsInitilization());
      break;
    }
    case LastFetchStatus::Failure:
      Log::Message("<color=red><b>Remote config fetch failed: the local defaults are in use</b></color>");
      if (!outcome.error.empty()) Log::Warning("Remote configuration: " + outcome.error);
      OnRemoteConfigInitialized.Invoke();
      StartRoutine(StartAdsInitilization());
      if (outcome.reason == FetchFailureReason::Throttled) {
        Log::Message("Fetch throttled until " + outcome.fetchTime);
      } else if (outcome.reason == FetchFailureReason::Error) {
        Log::Message("Fetch failed for unknown reason");
      }
      break;
    case LastFetchStatus::Pending:
      Log::Message("Latest Fetch call still pending.");
      StartRoutine(StartAdsInitilization());
      break;
    case LastFetchStatus::NoFetchYet:
      StartRoutine(StartAdsInitilization());
      break;
  }
}

void JorvAnalysisManager::OnRemoteDataFetched() {
  Log::Message("<color=green><b>Custom remote values fetched</b></color>");
}

Routine JorvAnalysisManager::StartAdsInitilization() {
  // A pending fetch starts the chain and its first fetch's answer would start it again:
  // the advert controllers start once.
  if (adsInitialisations_ > 0) {
    Log::Warning("The advert controllers have started already; not again");
    co_return;
  }
  ++adsInitialisations_;
  JorvAdmob::FindOrCreate().Init();
  co_await WaitForSecondsRealtime{1};
  // The device settings live on this start-up object (the mediation controller is made from
  // code and has none of its own): they are applied just before it starts.
  if (DeviceSettingsManager* settings = GetComponent<DeviceSettingsManager>()) {
    settings->ApplyDeviceSettings();
  }
  Log::Message("Starting the mediation controller; the start-up chain ends here");
  AdController::FindOrCreate().StartAdController();
}

void JorvAnalysisManager::SetupPluginRemoteData() {
  DeviceSettingsManager* manager = GetComponent<DeviceSettingsManager>();
  AdsSettings* live = manager ? manager->_adsSettings.get() : nullptr;
  if (!live) return;
  remote_adsSettings = MakeJsonEntry("Device_Settings", nlohmann::json(live->deviceSettings).dump(),
                                     "Defaul Device Json Settings {0}", "Json Devices Formatting Failed");
  remote_adsSettings->onFetched.Add(this, &JorvAnalysisManager::OnFetchAdsSettings);
  remote_LowEndDevices = MakeJsonEntry("LowEndDevices", nlohmann::json(live->lowEndDevices).dump(),
                                       "Defaul Low End Json Settings {0}", "Json Low End Formatting Failed");
  remote_LowEndDevices->onFetched.Add(this, &JorvAnalysisManager::OnFetchLowEndDevicesSettings);
}

void JorvAnalysisManager::OnFetchAdsSettings(const RemoteConfigData& data) {
  Log::Message("<color=green><b>Android Ads Settings Fetched Sucessfully Data: " +
               data.DefaultValue_Json + "</b></color>");
  if (DeviceSettingsManager* manager = GetComponent<DeviceSettingsManager>()) {
    manager->deviceSettingsJson = data.DefaultValue_Json;
  }
}

void JorvAnalysisManager::OnFetchLowEndDevicesSettings(const RemoteConfigData& data) {
  Log::Message("Low End Devices Ads Settings Fetched Sucessfully Data: " + data.DefaultValue_Json);
  if (DeviceSettingsManager* manager = GetComponent<DeviceSettingsManager>()) {
    manager->ApplyLowEndDevices(data.DefaultValue_Json);
  }
}

}  // namespace dz
