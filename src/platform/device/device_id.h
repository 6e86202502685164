// The device's stable identifier, made once and kept in the data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dz {

// 32 hex digits, the form of every identifier the game makes or accepts.
bool IsDeviceId(std::string_view text);

// The identifier kept in <dataFolder>/device_id, made and written there when the file is
// missing or holds none (a warning names it). Only a regular file is read. When the file
// cannot be written, a fresh identifier is used for this run and a warning logged.
std::string LoadOrCreateDeviceId(const std::filesystem::path& dataFolder);

}  // namespace dz
