// What the game knows about the device it runs on: memory, battery, display, processor, system
// text and a stable identifier. Read once at start-up from this machine (this_machine.h), or
// from a JSON profile that simulates a phone (device_profile.h, --device FILE).
#pragma once

#include <string>

namespace dz {

struct DeviceInfo {
  int systemMemoryMB = 4096;
  int graphicsMemoryMB = 1024;
  float batteryLevel = -1;  // 0..1; -1 when unknown (no battery)
  int refreshRateHz = 60;
  int processorCount = 4;
  std::string operatingSystem = "Unknown";  // as a phone's engine reports it, e.g.
                                            // "Android OS 12 / API-31 (SP1A.210812.016/...)"
  int apiLevel = 0;                         // Android API level; 0 off Android
  std::string deviceModel = "Desktop";
  std::string uniqueIdentifier;  // 32 hex digits; empty until read from a machine or profile

  friend bool operator==(const DeviceInfo&, const DeviceInfo&) = default;
};

// The device in force. A default DeviceInfo until SetCurrent is called; set at start-up before
// other threads read it. The reference stays valid until the next SetCurrent.
class Device {
 public:
  static const DeviceInfo& Current();
  static void SetCurrent(DeviceInfo info);
};

}  // namespace dz
