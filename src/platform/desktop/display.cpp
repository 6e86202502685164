#include "platform/desktop/display.h"

#include <SDL.h>

#include <cstdlib>

namespace dz::desktop {

bool IsDisplayAvailable(std::string* reason) {
  // Without a display variable SDL would still try its offscreen and dummy drivers.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    if (reason) *reason = "no DISPLAY or WAYLAND_DISPLAY is set";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (reason) *reason = SDL_GetError();
    return false;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

}  // namespace dz::desktop
