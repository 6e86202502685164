// Probing the machine the game runs on.
#pragma once

#include <filesystem>

#include "platform/device/device.h"

namespace dz {

// Reads this machine: /proc/meminfo, the processor count, the first battery under
// /sys/class/power_supply, uname and the DMI product name. The unique identifier is the one
// kept in the data folder (device_id.h). Never fails: unknown values keep DeviceInfo's
// defaults.
DeviceInfo ReadThisMachine(const std::filesystem::path& dataFolder);

}  // namespace dz
