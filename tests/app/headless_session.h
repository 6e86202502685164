// The shipped gameplay scene opened headless in this process, on a data folder of the
// test's own.
#pragma once

#include <cstdint>
#include <filesystem>

#include "app/session.h"

namespace dz::test {

inline OpenedSession OpenHeadless(const std::filesystem::path& dataDir, uint64_t seed) {
  RunOptions options;
  options.isHeadless = true;
  options.dataDir = dataDir;
  options.seed = seed;
  return Session::Open(options);
}

}  // namespace dz::test
