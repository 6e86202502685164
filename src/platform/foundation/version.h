// The game's version, from the CMake project's, and the build it came from: the source tree's
// `git describe` when the build was configured, "unknown" outside a git checkout. The
// package, `--version`, the crash report and the collector's User-Agent all read these.
#pragma once

#include <string_view>

namespace dz {

std::string_view GameVersion();  // "1.0"
std::string_view GameBuild();    // "v1.0-12-gabc1234-dirty", or "unknown"

}  // namespace dz
