// What the game knows about the device it runs on: memory, battery, display, processor, system
// text and a stable identifier. Read once at start-up from this machine, or from a JSON profile
// that simulates a phone (--device FILE).
#pragma once

#include <filesystem>
#include <optional>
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

// Reads this machine: /proc/meminfo, the processor count, the first battery under
// /sys/class/power_supply, uname and the DMI product name. The unique identifier is made once
// and kept in <dataFolder>/device_id; when that file cannot be written, a fresh identifier is
// used for this run and a warning logged. Never fails: unknown values keep the defaults above.
DeviceInfo ReadThisMachine(const std::filesystem::path& dataFolder);

// Reads a JSON object whose keys (the field names above) override those of `base`. Unknown keys
// log a warning and are ignored. A missing file, bad JSON, a value of the wrong type or out of
// range logs an error and gives nullopt.
std::optional<DeviceInfo> LoadDeviceProfile(const std::filesystem::path& file,
                                            const DeviceInfo& base);

// The device in force. A default DeviceInfo until SetCurrent is called; set at start-up before
// other threads read it. The reference stays valid until the next SetCurrent.
class Device {
 public:
  static const DeviceInfo& Current();
  static void SetCurrent(DeviceInfo info);
};

}  // namespace dz
