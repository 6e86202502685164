// How the game names itself to the servers it posts to: "DeduzIzo/<version> (<os>)".
#pragma once

#include <string>

namespace dz {

std::string GameUserAgent();

}  // namespace dz
