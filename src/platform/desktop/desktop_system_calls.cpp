#include "platform/desktop/desktop_system_calls.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "platform/device/system_calls.h"
#include "platform/foundation/log.h"

extern char** environ;

namespace dz::desktop {
namespace {

constexpr Uint32 kRumbleMilliseconds = 200;

void OpenInBrowser(std::string_view url) {
  std::string address(url);
  // Only web addresses: the text comes from content, and xdg-open would open files too.
  if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0) {
    Log::Warning("Not opening a non-web address: " + address);
    return;
  }
  char program[] = "xdg-open";
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("xdg-open could not be started");
    return;
  }
  // xdg-open hands the address to the browser and ends, but may wait for a browser it
  // started: a thread of its own waits for it, so the frame never does and no finished
  // child is left unreaped.
  try {
    std::thread([pid] {
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    Log::Warning("No thread could wait for xdg-open; it stays unreaped until the game ends");
  }
}

// Kept open while the window runs: closing a controller stops its rumble.
SDL_GameController* g_controller = nullptr;

bool Rumble() {
  if (g_controller && !SDL_GameControllerGetAttached(g_controller)) {
    SDL_GameControllerClose(g_controller);
    g_controller = nullptr;
  }
  for (int i = 0; !g_controller && i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) g_controller = SDL_GameControllerOpen(i);
  }
  return g_controller &&
         SDL_GameControllerRumble(g_controller, 0xFFFF, 0xFFFF, kRumbleMilliseconds) == 0;
}

}  // namespace

DesktopSystemCalls::DesktopSystemCalls() {
  isControllerStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  SystemCalls::SetUrlOpener(OpenInBrowser);
  if (isControllerStarted_) SystemCalls::SetVibrator(Rumble);
}

DesktopSystemCalls::~DesktopSystemCalls() {
  SystemCalls::SetUrlOpener(nullptr);
  SystemCalls::SetVibrator(nullptr);
  if (g_controller) SDL_GameControllerClose(g_controller);
  g_controller = nullptr;
  if (isControllerStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace dz::desktop
