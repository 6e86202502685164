// Shared by the fuzz targets: a quiet log (every input would otherwise print its errors) and
// a scratch folder for the loaders that read a file by path.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/foundation/log.h"

namespace dz::fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Once per process: the log stops echoing; the messages are still formatted.
inline void Quiet() {
  static const bool done = [] {
    Log::SetStderrEcho(false);
    return true;
  }();
  (void)done;
}

// This process's own folder under the system's temporary directory, made on first use and
// removed when the run ends normally (a crash leaves it for a look).
inline const std::filesystem::path& Scratch() {
  // The name outlives every destructor, so the exit handler can still read it.
  static char name[4096];
  static const std::filesystem::path folder = [] {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "dz-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof(name)) abort();
    pattern.copy(name, pattern.size());
    if (mkdtemp(name) == nullptr) abort();
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(name, ignored);
    });
    return std::filesystem::path(name);
  }();
  return folder;
}

// Writes the input as the file `name` in the scratch folder and returns its path.
inline std::filesystem::path WriteInput(const char* name, const uint8_t* data, size_t size) {
  const std::filesystem::path file = Scratch() / name;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return file;
}

}  // namespace dz::fuzz
