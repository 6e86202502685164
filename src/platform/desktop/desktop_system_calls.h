// The window's system calls: addresses open in the desktop's browser (xdg-open, started
// without the frame waiting for it, and reaped once it ends), and a connected game
// controller rumbles for a vibration. Installed while the window is open; the guard puts
// the logging back.
#pragma once

namespace dz::desktop {

class DesktopSystemCalls {
 public:
  DesktopSystemCalls();
  ~DesktopSystemCalls();
  DesktopSystemCalls(const DesktopSystemCalls&) = delete;
  DesktopSystemCalls& operator=(const DesktopSystemCalls&) = delete;

 private:
  bool isControllerStarted_ = false;
};

}  // namespace dz::desktop
