// DeviceSettingsManager: turns the device's memory, graphics memory and battery, compared
// with the thresholds of its OS entry, into the advert switches of AdConstants; a device whose
// model is in the low-end list counts as low-end. Applied once, when the advert controllers
// start.
#pragma once

#include <optional>
#include <string>

#include "analytics/ads_settings.h"
#include "analytics/device_settings.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

struct DeviceInfo;

class DeviceSettingsManager : public Component {
 public:
  Ref<GameObject> _adsSettingsPrefab;  // a template holding an AdsSettings
  Ref<AdsSettings> _adsSettings;       // the live copy, under this object
  std::string deviceSettingsJson;      // the remote "Device_Settings" text, when fetched
  std::optional<AndroidDevice> currentAndroidDevice;
  std::optional<IOSDevice> currentIosDevice;
  LowEndDevicesRoot lowendDevices;

  // Read-only mirror of the applied switches, for display.
  bool showProperity = false;
  bool lowEndDeviceSettings = false;
  bool LimitAdsDeviceSettings = false;
  bool LowMemoryAdsSettings = false;
  bool ShowBanner = false;
  bool ShowNativeBanner = false;
  bool ShowStatic = false;
  bool ShowInterstitial = false;
  bool ShowRewarded = false;
  bool ShowRewardedInterstitial = false;
  bool showAppOpenAd = false;

  void ApplyDeviceSettings();
  // Takes the fetched "LowEndDevices" text ({"Devices": [model names]}) as the list in force,
  // over the template's. A text that cannot be read keeps the list as it is, with a warning.
  void ApplyLowEndDevices(const std::string& json);
  // The rules on their own, against a device (public for tests).
  void CheckDevice(const DeviceSettings& settings, const DeviceInfo& device);

  static const char* GetAndroidOSName(AndroidOS os);  // "Android OS 10"; "" for Any

  static void Fields(FieldList<DeviceSettingsManager>& f) {
    f("_adsSettingsPrefab", &DeviceSettingsManager::_adsSettingsPrefab)(
        "deviceSettingsJson", &DeviceSettingsManager::deviceSettingsJson);
  }

 private:
  bool TestEntry(const std::string& name, const DeviceHardwareSettings& hardware,
                 const DeviceInfo& device, const DeviceSettings& settings);
  void ApplyLowMemorySettings(const DeviceLowMemorySettings& s, const DeviceSettings& settings);
  void ApplyAllAdsSettings(const DeviceSettings& settings);
  void ShowReadOnlyProperties();
  bool IsListedLowEndDevice(const DeviceInfo& device) const;

  bool hasFetchedLowEndDevices_ = false;
};

}  // namespace dz
