// Device profiles: JSON files that make the game believe it runs on another device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/device/device.h"

namespace dz {

// A real profile is a few hundred bytes; anything far larger is not one.
inline constexpr std::uintmax_t kMaxDeviceProfileBytes = 64 * 1024;

// Reads a JSON object whose keys (DeviceInfo's field names) override those of `base`. Unknown
// keys log a warning and are ignored. A missing, non-regular or oversized file, bad JSON, or
// a value of the wrong type or out of range (a uniqueIdentifier must be 32 hex digits) logs
// one error naming the file and the key, and gives nullopt.
std::optional<DeviceInfo> LoadDeviceProfile(const std::filesystem::path& file,
                                            const DeviceInfo& base);

}  // namespace dz
