// Whether this machine can open a window: a display server is reachable through SDL's video
// subsystem. The window front end asks before it opens; without one the game runs headless.
#pragma once

#include <string>

namespace dz::desktop {

// True when SDL's video subsystem starts (it is shut down again). `reason` says why not.
bool IsDisplayAvailable(std::string* reason = nullptr);

}  // namespace dz::desktop
