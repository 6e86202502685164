// DeviceSettingsManager: turns the device's memory, graphics memory and battery, compared
// with the thresholds of its OS entry, into advert switches; a device whose model is in the
// low-end list counts as low-end. Applied once, just before the mediation controller starts,
// which takes a copy of the switches.
#pragma once

#include <string>

#include "analytics/ad_switches.h"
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
  LowEndDevicesRoot lowendDevices;
  bool showProperity = false;  // the applied switches have been logged

  void ApplyDeviceSettings();
  // Takes the fetched "LowEndDevices" text ({"Devices": [model names]}) as the list in force,
  // over the template's. A text that cannot be read keeps the list as it is, with a warning.
  void ApplyLowEndDevices(const std::string& json);
  // The rules on their own, against a device (public for tests).
  void CheckDevice(const DeviceSettings& settings, const DeviceInfo& device);

  // The switches as the rules have left them (the launch values until they are applied).
  const AdSwitches& switches() const { return switches_; }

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
  void LogSwitches();
  bool IsListedLowEndDevice(const DeviceInfo& device) const;

  bool hasFetchedLowEndDevices_ = false;
  AdSwitches switches_;
};

}  // namespace dz
