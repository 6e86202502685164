/*
 * Joins the game version and uname's system name afresh on each call.
 */
#include "platform/net/user_agent.h"

#include <sys/utsname.h>

#include "platform/foundation/version.h"

namespace dz {

std::string GameUserAgent() {
  utsname system{};
  // If uname fails, the result still ends in "(unknown)".
  const std::string os = uname(&system) == 0 ? system.sysname : "unknown";
  return "DeduzIzo/" + std::string(GameVersion()) + " (" + os + ")";
}

}  // namespace dz
