/*
 * Works out the advert switches from a device-settings record and the measured device.
 * ApplyDeviceSettings gets the record as JSON text, converts it and passes it to CheckDevice,
 * which tests the matching OS entries and the low-end model list and leaves the outcome in
 * switches_. The rules share that one member, so each copy overwrites the one before it and the
 * order of the calls decides the result. The low-end and limit-ads flags are only ever raised
 * here, never lowered. A fetched model list has to arrive through ApplyLowEndDevices before
 * ApplyDeviceSettings runs, or it has no part in the outcome.
 */
#include "analytics/device_settings_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(AdsSettings);
DZ_REGISTER_COMPONENT(DeviceSettingsManager);

namespace {

// Overwrites the nine show switches and the delay, but leaves isLowEndDevice and limitAds alone.
// ApplyLowMemorySettings depends on that: it still reads limitAds after the low-end copy.
void CopySwitches(const AdsControl& c, AdSwitches& to) {
  to.showBannerAd = c.banner;
  to.showAdaptiveBannerAd = c.adaptiveBanner;
  to.showNativeBannerAd = c.native;
  to.showStaticAd = c.staticAd;
  to.showInterstitialAd = c.interstitialAd;
  to.showRewardedAd = c.RewardedAd;
  to.showRewardedInterstitialAd = c.RewardedInterstitialAd;
  to.showMediationAppOpen = c.MediationAppOpenAd;
  to.showAdmobAppOpen = c.AdmobAppOpenAd;
  to.adDelay = c.AdDelay;
}

}  // namespace

// CheckDevice searches for these texts inside the device's operating system string, so they must
// keep the exact wording and spacing the platform reports. The empty text for Any tells the first
// pass there to skip the entry; an empty search text would otherwise match every device.
const char* DeviceSettingsManager::GetAndroidOSName(AndroidOS os) {
  switch (os) {
    case AndroidOS::Android_5_0: return "Android OS 5.0";
    case AndroidOS::Android_5_1: return "Android OS 5.1";
    case AndroidOS::Android_6_0: return "Android OS 6.0";
    case AndroidOS::Android_7_0: return "Android OS 7.0";
    case AndroidOS::Android_7_1: return "Android OS 7.1";
    case AndroidOS::Android_8_0: return "Android OS 8.0";
    case AndroidOS::Android_8_1: return "Android OS 8.1";
    case AndroidOS::Android_9_0: return "Android OS 9.0";
    case AndroidOS::Android_10: return "Android OS 10";
    case AndroidOS::Android_11: return "Android OS 11";
    case AndroidOS::Android_12: return "Android OS 12";
    case AndroidOS::Any: return "";
  }
  // Reached only by a value outside the enumerators; CheckDevice then skips the entry as it does
  // Any.
  return "";
}

void DeviceSettingsManager::ApplyDeviceSettings() {
  if (GameObject* prefab = _adsSettingsPrefab.get()) {
    if (GameObject* copy = Engine::Current().Instantiate(*prefab, &transform())) {
      _adsSettings = Ref<AdsSettings>(copy->GetComponent<AdsSettings>());
    }
  }
  AdsSettings* live = _adsSettings.get();
  // The template's record is the fallback when no text was fetched. It is turned into text so that
  // both sources go through the same parsing below. With neither source the text stays empty,
  // fails to parse and ends in the warning.
  if (deviceSettingsJson.empty() && live) deviceSettingsJson = nlohmann::json(live->deviceSettings).dump();
  // With exceptions off, a syntax error yields a discarded value. The check below turns that into
  // a throw, so bad syntax, a wrong top-level type and a failed conversion all end in the one
  // catch, before any switch has changed.
  const nlohmann::json parsed = nlohmann::json::parse(deviceSettingsJson, nullptr, false);
  DeviceSettings settings;
  try {
    if (parsed.is_discarded() || !parsed.is_object()) throw std::runtime_error("not a JSON object");
    settings = ToDeviceSettings(parsed.get<DeviceSettingsJson>());
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("Device settings cannot be read ({}); the advert switches keep their values",
                             e.what()));
    return;
  }
  if (live) {
    live->deviceSettings = settings;
    // The template's list must not replace one that was fetched and read successfully.
    if (!hasFetchedLowEndDevices_) lowendDevices = live->lowEndDevices;
  }
  CheckDevice(settings, Device::Current());
}

void DeviceSettingsManager::ApplyLowEndDevices(const std::string& json) {
  const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
  try {
    if (parsed.is_discarded() || !parsed.is_object()) throw std::runtime_error("not a JSON object");
    // The conversion builds a temporary first, so a throw leaves the previous list whole.
    lowendDevices = parsed.get<LowEndDevicesRoot>();
  } catch (const std::exception& e) {
    Log::Warning(fmt::format("The low-end device list cannot be read ({}); the list in force stays",
                             e.what()));
    return;
  }
  // Set only after a successful read; after a failed one ApplyDeviceSettings may still take the
  // template's list.
  hasFetchedLowEndDevices_ = true;
}

bool DeviceSettingsManager::IsListedLowEndDevice(const DeviceInfo& device) const {
  const std::vector<std::string>& models = lowendDevices.Devices;
  // The whole model name must match, including case.
  return std::find(models.begin(), models.end(), device.deviceModel) != models.end();
}

// Runs three independent tests, so one entry can apply its settings up to three times, each
// building on the flags the earlier ones raised. Limits are inclusive: with the default 2048 MB
// threshold, a device with exactly 2048 MB counts as low. The result says that a threshold was
// met, even if the settings behind it raise no flag, and CheckDevice uses it to decide whether the
// Any entries get a turn.
bool DeviceSettingsManager::TestEntry(const std::string& name, const DeviceHardwareSettings& hw,
                                      const DeviceInfo& device, const DeviceSettings& settings) {
  bool applied = false;
  if (device.systemMemoryMB <= hw.threshold_SystemMemory) {
    Log::Message("========== " + name + " Has low Ram than threshold =============");
    ApplyLowMemorySettings(hw.onLowMemorySettings, settings);
    applied = true;
  }
  if (device.graphicsMemoryMB <= hw.threshold_GraphicsMemory) {
    Log::Message("========== " + name + " Has low Graphics than threshold =============");
    ApplyLowMemorySettings(hw.onlowGraphicsMemorySettings, settings);
    applied = true;
  }
  // An unknown level (no battery, -1) is not a low one.
  if (device.batteryLevel >= 0 &&
      device.batteryLevel <= static_cast<float>(hw.threshold_BatteryLevel) / 100.0f) {
    // Battery levels run from 0 to 1 while thresholds are percentages, hence the division: a
    // threshold of 20 becomes 0.2, so a level of 0.15 gets here and 0.5 does not.
    Log::Message("========== " + name + " Has low Battery than threshold =============");
    ApplyLowMemorySettings(hw.onLowBatterySettings, settings);
    applied = true;
  }
  return applied;
}

void DeviceSettingsManager::CheckDevice(const DeviceSettings& settings, const DeviceInfo& device) {
  bool applied = false;
  if (settings.androidSettings) {
    for (const AndroidDevice& entry : *settings.androidSettings) {
      const std::string name = GetAndroidOSName(entry.os);
      // A substring search, so trailing detail does not matter: "Android OS 5.1" is found in
      // "Android OS 5.1.1 / API-22".
      if (name.empty() || device.operatingSystem.find(name) == std::string::npos) continue;
      Log::Message("========== " + name + " Detected =============");
      // The entry is tested even when an earlier one has already applied, because |= does not
      // short-circuit.
      applied |= TestEntry(name, entry.deviceHardware, device, settings);
    }
    // The Any entries are a fallback. They also run when a named entry matched the OS but the
    // device was above all of its thresholds.
    if (!applied) {
      for (const AndroidDevice& entry : *settings.androidSettings) {
        if (entry.os != AndroidOS::Any) continue;
        TestEntry("Any", entry.deviceHardware, device, settings);
      }
    }
  }
  // Independent of the OS entries: a listed model is marked low-end whatever its memory or
  // battery.
  if (IsListedLowEndDevice(device)) {
    Log::Message("========== " + device.deviceModel + " Is A Listed Low End Device =============");
    ApplyLowMemorySettings(DeviceLowMemorySettings{.lowEndDevice = true, .limitAds = false},
                           settings);
  }
  if (!(switches_.isLowEndDevice && switches_.limitAds)) ApplyAllAdsSettings(settings);
  LogSwitches();
}

// Decides by the accumulated flags, not by s alone. If the memory test raises the low-end flag and
// the battery test then raises limit-ads, the second call copies the low-end record and then the
// limit-ads record over it. The limit-ads copy comes second, so it wins whenever both flags are
// set.
void DeviceSettingsManager::ApplyLowMemorySettings(const DeviceLowMemorySettings& s,
                                                   const DeviceSettings& settings) {
  if (s.lowEndDevice) switches_.isLowEndDevice = true;
  if (s.limitAds) switches_.limitAds = true;
  if (switches_.isLowEndDevice) {
    Log::Message("========== Applying Low End Settings =============");
    CopySwitches(settings.lowEndDeviceSettings, switches_);
  }
  if (switches_.limitAds) {
    Log::Message("========== Applying limit Ads Settings =============");
    CopySwitches(settings.limitadsettings, switches_);
  }
}

void DeviceSettingsManager::ApplyAllAdsSettings(const DeviceSettings& settings) {
  Log::Message("applying all settings");
  // Every switch but the adaptive banner and the second SDK's app-open advert.
  const bool adaptiveBanner = switches_.showAdaptiveBannerAd;
  const bool admobAppOpen = switches_.showAdmobAppOpen;
  CopySwitches(settings.allDevicesSettings, switches_);
  // CopySwitches has just overwritten these two as well, so the values saved before the call are
  // put back.
  switches_.showAdaptiveBannerAd = adaptiveBanner;
  switches_.showAdmobAppOpen = admobAppOpen;
  Log::Message("applied all settings");
}

void DeviceSettingsManager::LogSwitches() {
  showProperity = true;
  const AdSwitches& s = switches_;
  constexpr bool kIsLowMemoryAds = false;  // no rule sets it; the line has always shown it
  // The placeholders are numbered, so the arguments must stay in this order. The adaptive banner,
  // the second app-open switch and the delay are not part of the text.
  Log::Message(fmt::format(
      "<================ Current Ads Settings ================>\nIs Low End: {0}\nIs Limit Ads: "
      "{1}\nIs Low Memory Ads: {2}\nShow Banner Ads: {3}\nshow Native Banner Ad: {4}\nShow "
      "Static Ad: {5}\nShow Interstitial Ad: {6}\nShow Rewarded Ad: {7}\nShow Rewarded "
      "Interstitial Ad: {8}\nShow App Open Ad: {9}\n<================ End ================>",
      s.isLowEndDevice, s.limitAds, kIsLowMemoryAds, s.showBannerAd, s.showNativeBannerAd,
      s.showStaticAd, s.showInterstitialAd, s.showRewardedAd, s.showRewardedInterstitialAd,
      s.showMediationAppOpen));
}

}  // namespace dz
