// DeviceSettingsManager: turns the device's memory, graphics memory and battery, compared
// with the thresholds of its OS entry, into the advert switches of AdConstants. Applied once,
// when the advert controllers start.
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
};

}  // namespace dz
