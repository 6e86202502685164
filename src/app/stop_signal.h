// Stopping a run from outside: SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed) only
// raise a flag, and the run loop checks it between frames, so the session quits cleanly (quit
// hooks, preferences and base saved) instead of dying in the middle of a frame.
#pragma once

namespace dz {

// Catches SIGINT, SIGTERM and SIGHUP while it lives and puts the previous handlers back when it goes.
// One guard at a time (the flag is process-wide); the flag starts clear at construction.
class StopSignalGuard {
 public:
  StopSignalGuard();
  ~StopSignalGuard();
  StopSignalGuard(const StopSignalGuard&) = delete;
  StopSignalGuard& operator=(const StopSignalGuard&) = delete;

  // The first stop signal received since construction (SIGINT, SIGTERM or SIGHUP), or 0.
  static int ReceivedSignal();
  static bool IsStopRequested() { return ReceivedSignal() != 0; }
};

}  // namespace dz
