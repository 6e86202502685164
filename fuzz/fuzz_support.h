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

// This process's own folder under the system's temporary directory, made on first use.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "dz-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    return std::filesystem::path(pattern);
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
