#include "platform/net/user_agent.h"

#include <sys/utsname.h>

namespace dz {

std::string GameUserAgent() {
  utsname system{};
  const std::string os = uname(&system) == 0 ? system.sysname : "unknown";
  return "DeduzIzo/" DEDUZIZO_VERSION " (" + os + ")";
}

}  // namespace dz
