/*
 * Hands out version and build text fixed at compile time.
 */
#include "platform/foundation/version.h"

namespace dz {

std::string_view GameVersion() { return DEDUZIZO_VERSION; }
std::string_view GameBuild() { return DEDUZIZO_BUILD; }

}  // namespace dz
