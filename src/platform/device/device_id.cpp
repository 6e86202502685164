#include "platform/device/device_id.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <random>
#include <system_error>

#include "platform/device/first_line.h"
#include "platform/foundation/log.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDeviceIdFileName = "device_id";
constexpr std::size_t kDeviceIdDigits = 32;

std::string MakeDeviceId() {
  std::random_device entropy;
  std::string id;
  // Four 32-bit draws of 8 digits make the 32. The zero padding keeps the length fixed: 0x2a
  // becomes 0000002a.
  for (std::size_t i = 0; i < kDeviceIdDigits / 8; ++i) {
    id += fmt::format("{:08x}", static_cast<std::uint32_t>(entropy()));
  }
  return id;
}

// Writes id through a fresh temporary file and a rename, so a crash mid-write never leaves a
// half identifier behind and nothing planted at the temporary's name is written through.
// Returns an empty string on success, else what went wrong (the file operations log why).
std::string WriteDeviceId(const fs::path& folder, const std::string& id) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return error.message();
  const fs::path file = folder / kDeviceIdFileName;
  const fs::path temporary = fs::path(file).concat(".tmp");
  if (!files::WriteTextDurable(temporary, id + '\n')) return "cannot write " + temporary.string();
  if (!files::Move(temporary, file)) {
    files::Delete(temporary);
    return "cannot replace " + file.string();
  }
  return {};
}

}  // namespace

bool IsDeviceId(std::string_view text) {
  // The cast is needed because isxdigit is undefined for negative char values. Upper-case digits
  // pass too, though MakeDeviceId writes lower case.
  return text.size() == kDeviceIdDigits && std::all_of(text.begin(), text.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

std::string LoadOrCreateDeviceId(const fs::path& dataFolder) {
  if (dataFolder.empty()) {
    Log::Warning("No data folder to keep the device identifier in; using a new one for this run");
    return MakeDeviceId();
  }
  const fs::path file = dataFolder / kDeviceIdFileName;
  std::error_code error;
  // With an error code, exists returns false instead of throwing, so a path that cannot be
  // examined is treated as having no identifier yet.
  if (fs::exists(file, error)) {
    const std::optional<std::string> stored = ReadFirstLine(file);
    if (stored && IsDeviceId(*stored)) return *stored;
    Log::Warning(fmt::format("{} holds no device identifier; making a new one", file.string()));
  }
  // Returned even when saving fails; the next run then finds no new file and makes another.
  std::string id = MakeDeviceId();
  if (const std::string problem = WriteDeviceId(dataFolder, id); !problem.empty()) {
    Log::Warning(
        fmt::format("Could not keep the device identifier in {} ({}); using a new one "
                    "for this run",
                    file.string(), problem));
  }
  return id;
}

}  // namespace dz
