/*
 * Opens the game's desktop window through SDL and owns it until destruction. Window::Open starts
 * SDL video, chooses a size that fits the desktop, creates the window, sets its icon and then
 * makes an OpenGL context current. A failure in any of these but the icon and the desktop
 * measurement ends the opening with a reason for the caller. The object records what was acquired
 * as it goes, so the destructor can also undo a half-finished opening. The remaining methods query
 * or change the live window through SDL.
 */
#include "platform/desktop/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/content/content.h"
#include "platform/foundation/log.h"
#include "platform/render/game_icon.h"

#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

// The share of the desktop's usable area a window may take, leaving room for its title bar
// and borders.
constexpr double kDesktopShare = 0.9;
// Desktops scale the window's icon to their title bars and task switchers from this.
constexpr int kIconPixels = 64;

bool SetGameIcon(SDL_Window* window, const std::filesystem::path& iconFile) {
  const std::optional<IconArt> art =
      LoadIconArt(iconFile.empty() ? ContentPaths::Root() / "icon.json" : iconFile);
  if (!art) return false;  // the loader said why
  std::vector<uint8_t> rgba = RasteriseIcon(*art, kIconPixels);
  // The surface borrows the pixels of `rgba` instead of copying them, so the vector must outlive
  // it. A row is 64 * 4 = 256 bytes.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      rgba.data(), kIconPixels, kIconPixels, 32, kIconPixels * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warning(std::string("The window's icon: ") + SDL_GetError());
    return false;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace

WindowSize FitInside(WindowSize wanted, WindowSize room) {
  // Also keeps a zero wanted size out of the divisions below.
  if (room.width <= 0 || room.height <= 0 || wanted.width <= 0 || wanted.height <= 0) {
    return wanted;
  }
  // The tighter axis decides: 1280 x 720 wanted in 1152 x 684 gives min(1, 0.9, 0.95) = 0.9, hence
  // 1152 x 648. Rounding down keeps the result inside the room.
  const double scale = std::min({1.0, static_cast<double>(room.width) / wanted.width,
                                 static_cast<double>(room.height) / wanted.height});
  return WindowSize{std::max(1, static_cast<int>(std::floor(wanted.width * scale))),
                    std::max(1, static_cast<int>(std::floor(wanted.height * scale)))};
}

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
  // Held from the start so that an early return runs the destructor on whatever exists by then.
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<Window> window(new Window());
  // The game catches Ctrl+C itself, to quit cleanly between frames.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Set only after the start succeeded, so the destructor's quit matches a real init.
  window->isVideoStarted_ = true;

  // SDL reads these attributes when it creates the window and the context, so they must come
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // outlines stay off their own object

  // The desktop's usable area (without panels and docks) decides how large the window can be.
  WindowSize size = settings.size;
  SDL_Rect usable{};
  // If the bounds can't be read, the requested size is used unchanged.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    size = FitInside(size, WindowSize{static_cast<int>(usable.w * kDesktopShare),
                                      static_cast<int>(usable.h * kDesktopShare)});
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (settings.isResizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.isFullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  if (!window->window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  // A missing icon is only remembered in hasIcon_; opening carries on.
  window->hasIcon_ = SetGameIcon(window->window_, settings.iconFile);
  window->context_ = SDL_GL_CreateContext(window->window_);
  if (!window->context_) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window->window_, window->context_) != 0) {
    error = std::string("OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  // epoxy reports ten times the major version plus the minor, so 33 means 3.3. It asks the current
  // context, hence the check comes after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers no 3.3 core context";
    return nullptr;
  }
  return window;
}

Window::~Window() {
  // Reverse order of creation: the context goes before its window, and both before the video
  // subsystem.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (isVideoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowSize Window::size() const {
  WindowSize s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

WindowSize Window::drawableSize() const {
  WindowSize s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

int Window::displayRefreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

bool Window::SetFullscreen(bool isFullscreen) {
  if (SDL_SetWindowFullscreen(window_, isFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning(std::string("Full screen could not be switched: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool Window::isFullscreen() const {
  // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this test recognises
  // the mode SetFullscreen uses.
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Acts on the context current on the calling thread, so it needs the one Open made current.
bool Window::SetSwapInterval(int interval) { return SDL_GL_SetSwapInterval(interval) == 0; }

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace dz::desktop
