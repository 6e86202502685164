#include "platform/device/device.h"

#include <sys/utsname.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDeviceIdFileName = "device_id";
constexpr std::size_t kDeviceIdDigits = 32;
constexpr std::string_view kMemInfoFile = "/proc/meminfo";
constexpr std::string_view kPowerSupplyFolder = "/sys/class/power_supply";
constexpr std::string_view kProductNameFile = "/sys/devices/virtual/dmi/id/product_name";

std::string Trimmed(std::string_view text) {
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// First line of a small system file, trimmed; nullopt when it cannot be read.
std::optional<std::string> ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  return Trimmed(line);
}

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

bool IsDeviceId(std::string_view text) {
  return text.size() == kDeviceIdDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

std::string MakeDeviceId() {
  std::random_device entropy;
  std::string id;
  for (std::size_t i = 0; i < kDeviceIdDigits / 8; ++i) {
    id += fmt::format("{:08x}", static_cast<std::uint32_t>(entropy()));
  }
  return id;
}

// Writes id to file through a temporary file and a rename, so a crash mid-write never leaves a
// half identifier behind. Returns an empty string on success, else what went wrong.
std::string WriteDeviceId(const fs::path& folder, const std::string& id) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return error.message();
  const fs::path file = folder / kDeviceIdFileName;
  const fs::path temporary = fs::path(file).concat(".tmp");
  {
    std::ofstream out(temporary, std::ios::trunc);
    out << id << '\n';
    out.close();
    if (!out) return "cannot write " + temporary.string();
  }
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    return "cannot replace " + file.string();
  }
  return {};
}

std::string LoadOrCreateDeviceId(const fs::path& dataFolder) {
  if (dataFolder.empty()) {
    Log::Warning("No data folder to keep the device identifier in; using a new one for this run");
    return MakeDeviceId();
  }
  const fs::path file = dataFolder / kDeviceIdFileName;
  std::error_code error;
  if (fs::exists(file, error)) {
    const std::optional<std::string> stored = ReadFirstLine(file);
    if (stored && IsDeviceId(*stored)) return *stored;
    Log::Warning(fmt::format("{} holds no device identifier; making a new one", file.string()));
  }
  std::string id = MakeDeviceId();
  if (const std::string problem = WriteDeviceId(dataFolder, id); !problem.empty()) {
    Log::Warning(
        fmt::format("Could not keep the device identifier in {} ({}); using a new one "
                    "for this run",
                    file.string(), problem));
  }
  return id;
}

// Profile keys with whole-number values and the smallest value each accepts.
struct IntField {
  std::string_view key;
  int DeviceInfo::*member;
  int minimum;
};
constexpr std::array kIntFields = {
    IntField{"systemMemoryMB", &DeviceInfo::systemMemoryMB, 1},
    IntField{"graphicsMemoryMB", &DeviceInfo::graphicsMemoryMB, 1},
    IntField{"refreshRateHz", &DeviceInfo::refreshRateHz, 1},
    IntField{"processorCount", &DeviceInfo::processorCount, 1},
    IntField{"apiLevel", &DeviceInfo::apiLevel, 0},
};

struct TextField {
  std::string_view key;
  std::string DeviceInfo::*member;
};
constexpr std::array kTextFields = {
    TextField{"operatingSystem", &DeviceInfo::operatingSystem},
    TextField{"deviceModel", &DeviceInfo::deviceModel},
    TextField{"uniqueIdentifier", &DeviceInfo::uniqueIdentifier},
};

constexpr std::string_view kBatteryKey = "batteryLevel";

// Applies one profile entry. Returns false with `problem` set when the value is unusable, and
// sets `known` to whether the key names a field at all.
bool ApplyProfileEntry(std::string_view key, const nlohmann::json& value, DeviceInfo& info,
                       bool& known, std::string& problem) {
  known = true;
  for (const IntField& field : kIntFields) {
    if (key != field.key) continue;
    if (!value.is_number_integer()) {
      problem = fmt::format("should be a whole number, found {}", value.dump());
      return false;
    }
    const std::int64_t number = value.get<std::int64_t>();
    if (number < field.minimum || number > INT_MAX) {
      problem = fmt::format("{} is out of range ({}..{})", number, field.minimum, INT_MAX);
      return false;
    }
    info.*field.member = static_cast<int>(number);
    return true;
  }
  for (const TextField& field : kTextFields) {
    if (key != field.key) continue;
    if (!value.is_string()) {
      problem = fmt::format("should be a string, found {}", value.dump());
      return false;
    }
    info.*field.member = value.get<std::string>();
    return true;
  }
  if (key == kBatteryKey) {
    if (!value.is_number()) {
      problem = fmt::format("should be a number, found {}", value.dump());
      return false;
    }
    const double level = value.get<double>();
    if (level != -1.0 && (level < 0.0 || level > 1.0)) {
      problem = fmt::format("{} is neither -1 (unknown) nor within 0..1", level);
      return false;
    }
    info.batteryLevel = static_cast<float>(level);
    return true;
  }
  known = false;
  return true;
}

DeviceInfo& CurrentDevice() {
  static DeviceInfo current;
  return current;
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

std::optional<DeviceInfo> LoadDeviceProfile(const fs::path& file, const DeviceInfo& base) {
  const std::optional<nlohmann::json> root = ReadJsonFile(file);
  if (!root) return std::nullopt;
  if (!root->is_object()) {
    Log::Error(fmt::format("Device profile {} should hold a JSON object, found {}", file.string(),
                           root->type_name()));
    return std::nullopt;
  }
  DeviceInfo info = base;
  for (const auto& [key, value] : root->items()) {
    bool known = true;
    std::string problem;
    if (!ApplyProfileEntry(key, value, info, known, problem)) {
      Log::Error(fmt::format("Device profile {}: {} {}", file.string(), key, problem));
      return std::nullopt;
    }
    if (!known) {
      Log::Warning(
          fmt::format("Device profile {}: unknown key \"{}\" ignored", file.string(), key));
    }
  }
  return info;
}

const DeviceInfo& Device::Current() { return CurrentDevice(); }

void Device::SetCurrent(DeviceInfo info) { CurrentDevice() = std::move(info); }

}  // namespace dz
