#include "platform/device/device_profile.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/content/json.h"
#include "platform/content/safe_file.h"
#include "platform/device/device_id.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// A value as an error message shows it: a scalar as written, anything else by its type, so a
// hostile value can neither flood the log nor nest deeper than printing can follow.
std::string Shown(const nlohmann::json& value) {
  if (value.is_structured()) return std::string("an ") + value.type_name();
  if (value.is_string() && value.get_ref<const std::string&>().size() > 64) return "a long string";
  return value.dump();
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
      problem = fmt::format("should be a whole number, found {}", Shown(value));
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
      problem = fmt::format("should be a string, found {}", Shown(value));
      return false;
    }
    if (field.member == &DeviceInfo::uniqueIdentifier &&
        !IsDeviceId(value.get_ref<const std::string&>())) {
      problem = "should be 32 hex digits";
      return false;
    }
    info.*field.member = value.get<std::string>();
    return true;
  }
  if (key == kBatteryKey) {
    if (!value.is_number()) {
      problem = fmt::format("should be a number, found {}", Shown(value));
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

}  // namespace

std::optional<DeviceInfo> LoadDeviceProfile(const fs::path& file, const DeviceInfo& base) {
  // Only a regular file of a size a profile could have is opened: a FIFO would block for
  // ever, a device never ends.
  Checked<nlohmann::json> root = ReadJsonFileLimited(file, kMaxDeviceProfileBytes);
  if (!root) {
    Log::Error(root.error().message);
    return std::nullopt;
  }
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

}  // namespace dz
