// The remote values: the fetch and its outcome, and the JSON entries the device settings take.
#include "analytics/jorv_analysis_manager.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "analytics/device_settings_manager.h"
#include "platform/core/engine.h"
#include "analytics/jorv_remote_config.h"
#include "platform/foundation/log.h"

namespace dz {

namespace {

// A remote JSON entry with its default text, logged (or the error when the text is empty).
std::unique_ptr<RemoteConfigData> MakeJsonEntry(const char* name, std::string json,
                                                const char* logFormat, const char* emptyError) {
  auto entry = std::make_unique<RemoteConfigData>();
  entry->name = name;
  entry->type = RemoteConfigData::DataType::JSON;
  // The text is moved into the entry, so from here on it must be read from there and not from the
  // parameter.
  entry->DefaultValue_Json = std::move(json);
  if (entry->DefaultValue_Json.empty()) {
    Log::Error(emptyError);
  } else {
    // The format arrives as a parameter and cannot be checked at compile time, hence fmt::runtime.
    // It may refer only to argument {0}; any other index throws when the line runs.
    Log::Message(fmt::format(fmt::runtime(logFormat), entry->DefaultValue_Json));
  }
  return entry;
}

}  // namespace

// Called through OnServiceInitialized, which analyticsStartup raises whether or not the dependency
// check passed, so remote values are fetched even when analytics stays off.
void JorvAnalysisManager::FetchRemoteConfig() {
  Log::Message("Fetching remote configuration");
  FetchDataAsync();
}

void JorvAnalysisManager::FetchDataAsync() {
  RemoteConfigService* service = RemoteConfigService::Current();
  if (!service) {
    // Without a service, a failed outcome is made up and sent down the normal path, because
    // FetchComplete is what starts the adverts; returning early would leave them waiting forever.
    FetchOutcome none;
    none.task = FetchTaskState::Faulted;
    none.status = LastFetchStatus::Failure;
    none.reason = FetchFailureReason::Error;
    none.error = "no remote configuration service in this run";
    FetchComplete(none);
    return;
  }
  // The answer may come later, so the callback holds a Ref instead of a bare this, and drops the
  // answer if the Ref no longer yields a facade.
  Ref<JorvAnalysisManager> self(this);
  service->Fetch([self](const FetchOutcome& outcome) {
    if (JorvAnalysisManager* facade = self.get()) facade->FetchComplete(outcome);
  });
}

// The task state only picks a log line; the fetch status decides what happens. Each status handled
// here starts the adverts, so a failed or unfinished fetch cannot hold them back, and a new status
// has to do the same.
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
      // Cached values count as a success; the error text then says why the live fetch failed.
      if (outcome.isFromCache) {
        Log::Warning(fmt::format("Remote configuration unreachable ({}); using the last good values",
                                 outcome.error));
      }
      RemoteConfigService* service = RemoteConfigService::Current();
      // Activation must come before FetchRemoteVariables, which looks up the active values.
      // Listeners are told after that, so they see the updated settings, and the adverts start
      // last.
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
      // Listeners are told after a failure too, but FetchRemoteVariables is not run, so the
      // settings and the log filter stay as they were.
      OnRemoteConfigInitialized.Invoke();
      StartRoutine(StartAdsInitilization());
      if (outcome.reason == FetchFailureReason::Throttled) {
        // Here fetchTime is the end of the throttling, whereas in the success case it is the time
        // of the last fetch.
        Log::Message("Fetch throttled until " + outcome.fetchTime);
      } else if (outcome.reason == FetchFailureReason::Error) {
        Log::Message("Fetch failed for unknown reason");
      }
      break;
    case LastFetchStatus::Pending:
      Log::Message("Latest Fetch call still pending.");
      // OnRemoteConfigInitialized is not raised here. If the pending fetch later succeeds, that
      // case raises it and calls StartAdsInitilization again, which finds its counter at 1 and
      // stops with a warning.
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

void JorvAnalysisManager::SetupPluginRemoteData() {
  DeviceSettingsManager* manager = GetComponent<DeviceSettingsManager>();
  AdsSettings* live = manager ? manager->_adsSettings.get() : nullptr;
  // Without a live AdsSettings both remote entries stay null, so code that uses them has to check.
  if (!live) return;
  remote_adsSettings = MakeJsonEntry("Device_Settings", nlohmann::json(live->deviceSettings).dump(),
                                     "Defaul Device Json Settings {0}", "Json Devices Formatting Failed");
  remote_adsSettings->onFetched.Add(this, &JorvAnalysisManager::OnFetchAdsSettings);
  remote_LowEndDevices = MakeJsonEntry("LowEndDevices", nlohmann::json(live->lowEndDevices).dump(),
                                       "Defaul Low End Json Settings {0}", "Json Low End Formatting Failed");
  remote_LowEndDevices->onFetched.Add(this, &JorvAnalysisManager::OnFetchLowEndDevicesSettings);
}

// Only stores the text. It is parsed in ApplyDeviceSettings, so it has to arrive before that call,
// and a malformed text is not noticed until then. An empty text makes that method fall back to the
// template's record.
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
    // Unlike the device settings, the list is parsed at once, and a bad text leaves the current
    // list in force.
    manager->ApplyLowEndDevices(data.DefaultValue_Json);
  }
}

}  // namespace dz
