// Reading one short line from a small text file: the device identifier, and the system files
// that describe the machine.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace dz {

// The first line of `file`, without surrounding white space; nullopt when it is not a regular
// file of at most kMaxFirstLine bytes or cannot be read. A FIFO or a device in a file's place
// is refused, never waited on, so it can neither block nor feed an endless line.
inline constexpr std::size_t kMaxFirstLine = 4096;
std::optional<std::string> ReadFirstLine(const std::filesystem::path& file);

}  // namespace dz
