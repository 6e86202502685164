// The chain's last job: it hands the start of the adverts to the ads side, which answers
// AdsStartupSignal, and the device settings' switches with it.
#include "analytics/jorv_analysis_manager.h"

#include "analytics/ads_startup_signal.h"
#include "analytics/device_settings_manager.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {

Routine JorvAnalysisManager::StartAdsInitilization() {
  // A pending fetch starts the chain and its first fetch's answer would start it again:
  // the advert controllers start once.
  if (adsInitialisations_ > 0) {
    Log::Warning("The advert controllers have started already; not again");
    co_return;
  }
  ++adsInitialisations_;
  AdsStartupSignal::secondSdkDue.Invoke();
  co_await WaitForSecondsRealtime{1};
  // The device settings live on this start-up object (the mediation controller is made from
  // code and has none of its own): they are applied just before it starts, and it takes
  // their switches.
  AdSwitches switches;
  if (DeviceSettingsManager* settings = GetComponent<DeviceSettingsManager>()) {
    settings->ApplyDeviceSettings();
    switches = settings->switches();
  }
  Log::Message("Starting the mediation controller; the start-up chain ends here");
  AdsStartupSignal::mediationDue.Invoke(switches);
}

}  // namespace dz
