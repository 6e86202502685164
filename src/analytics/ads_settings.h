// AdsSettings: the authored device settings (thresholds and advert switches per OS) and the
// low-end device list; the template that DeviceSettingsManager copies supplies the default
// settings JSON.
#pragma once

#include "analytics/device_settings.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class AdsSettings : public Component {
 public:
  DeviceSettings deviceSettings;
  LowEndDevicesRoot lowEndDevices;

  static void Fields(FieldList<AdsSettings>& f) {
    f("deviceSettings", &AdsSettings::deviceSettings)("lowEndDevices", &AdsSettings::lowEndDevices);
  }
};

}  // namespace dz
