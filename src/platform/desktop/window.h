// Window: the game's desktop window, an SDL2 window with an OpenGL 3.3 core context (functions
// through epoxy). Opening starts SDL's video subsystem and closing stops it again.
//
// Sizes: `size` is in SDL's window units, `drawableSize` in pixels (the two differ on
// high-density displays); the game's Screen is the drawable size.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;

namespace dz::desktop {

struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// `wanted` scaled down, keeping its aspect, until it fits inside `room`; never scaled up, and
// at least 1 x 1. A room with no area leaves `wanted` as it is.
WindowSize FitInside(WindowSize wanted, WindowSize room);

struct WindowSettings {
  std::string title = "DeduzIzo";
  std::filesystem::path iconFile;  // the icon's shapes; empty: the content folder's icon.json
  WindowSize size{1280, 720};  // shrunk to 90 % of the desktop's usable area, aspect kept
  bool isResizable = true;
  bool isFullscreen = false;  // on the whole desktop of its display, at the desktop's mode
};

class Window {
 public:
  // nullptr, with the reason in `error`, when SDL's video, the window or the context fails.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
  ~Window();  // the context, the window, then SDL's video subsystem
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  WindowSize size() const;
  WindowSize drawableSize() const;
  // The refresh rate of the display the window is on; 0 when SDL does not know it.
  int displayRefreshHz() const;
  // Sets how many display refreshes each swap waits for (0: none). False when the driver
  // refuses; the previous setting stays then.
  bool SetSwapInterval(int interval);
  // Full screen on the desktop of the window's display (the display's mode stays), or back to
  // the window it was. False, with a log line, when the system refuses; nothing changes then.
  bool SetFullscreen(bool isFullscreen);
  bool isFullscreen() const;
  // Shows the frame drawn into the back buffer.
  void Swap();
  // Whether the window shows the game's icon (drawn from WindowSettings::iconFile); without
  // it the desktop shows its own, and the reason was logged.
  bool hasIcon() const { return hasIcon_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool isVideoStarted_ = false;
  bool hasIcon_ = false;
};

}  // namespace dz::desktop
