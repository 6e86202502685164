#include "platform/device/this_machine.h"

#include <sys/utsname.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/device/device_id.h"
#include "platform/device/first_line.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMemInfoFile = "/proc/meminfo";
constexpr std::string_view kPowerSupplyFolder = "/sys/class/power_supply";
constexpr std::string_view kProductNameFile = "/sys/devices/virtual/dmi/id/product_name";

// MemTotal from /proc/meminfo ("MemTotal:  16318508 kB"), in MB; nullopt when absent.
std::optional<int> ReadSystemMemoryMB() {
  std::ifstream in{fs::path(kMemInfoFile)};
  constexpr std::string_view kKey = "MemTotal:";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(kKey, 0) != 0) continue;
    std::istringstream fields(line.substr(kKey.size()));
    long long kilobytes = 0;
    if (fields >> kilobytes && kilobytes > 0) {
      return static_cast<int>(std::min<long long>(kilobytes / 1024, INT_MAX));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// Charge of the first battery (in name order) under /sys/class/power_supply, 0..1; nullopt when
// the machine has none. Mains adapters and USB ports also live there and are skipped by type.
std::optional<float> ReadBatteryLevel() {
  std::error_code error;
  std::vector<fs::path> supplies;
  for (fs::directory_iterator it(fs::path(kPowerSupplyFolder), error), end; !error && it != end;
       it.increment(error)) {
    supplies.push_back(it->path());
  }
  std::sort(supplies.begin(), supplies.end());
  for (const fs::path& supply : supplies) {
    const std::optional<std::string> type = ReadFirstLine(supply / "type");
    if (type && *type != "Battery") continue;
    const std::optional<std::string> capacity = ReadFirstLine(supply / "capacity");
    if (!capacity) continue;
    try {
      const int percent = std::stoi(*capacity);
      if (percent >= 0 && percent <= 100) return static_cast<float>(percent) / 100.0f;
    } catch (const std::exception&) {
      // Not a number: try the next supply.
    }
  }
  return std::nullopt;
}

// "Linux 6.1.0 x86_64"; nullopt when uname fails.
std::optional<std::string> ReadOperatingSystem() {
  utsname names{};
  if (uname(&names) != 0) return std::nullopt;
  return fmt::format("{} {} {}", names.sysname, names.release, names.machine);
}

}  // namespace

DeviceInfo ReadThisMachine(const fs::path& dataFolder) {
  DeviceInfo info;
  if (const auto memory = ReadSystemMemoryMB()) info.systemMemoryMB = *memory;
  info.processorCount = std::max(1u, std::thread::hardware_concurrency());
  info.batteryLevel = ReadBatteryLevel().value_or(-1.0f);
  if (auto system = ReadOperatingSystem()) info.operatingSystem = std::move(*system);
  const std::optional<std::string> product = ReadFirstLine(fs::path(kProductNameFile));
  info.deviceModel = product && !product->empty() ? *product : "Desktop";
  // A desktop tells us neither its display rate nor its graphics memory without a window
  // system; the defaults (60 Hz, 1024 MB) stand in. apiLevel stays 0 off Android.
  info.uniqueIdentifier = LoadOrCreateDeviceId(dataFolder);
  return info;
}

}  // namespace dz
