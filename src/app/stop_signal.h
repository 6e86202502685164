// Stopping a run from outside: SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed) raise a
// flag, and the run loop checks it between frames, so the session quits cleanly (quit hooks,
// preferences and base saved) instead of dying in the middle of a frame. A call blocked when
// the signal comes is interrupted rather than restarted; and since a call can be blocked for
// good whatever is done (one that retries, or the signal taken by another thread), a run that
// has not ended `grace` after the signal is ended there and then, with 128 + the signal's
// number as its exit code, as a clean quit has.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dz {

// Catches SIGINT, SIGTERM and SIGHUP while it lives and puts the previous handlers back when it
// goes. One guard at a time (the flag is process-wide); the flag starts clear at construction.
class StopSignalGuard {
 public:
  // Far more than a clean quit takes, even one that waits on a slow disk or network.
  static constexpr std::chrono::milliseconds kDefaultGrace{10000};

  explicit StopSignalGuard(std::chrono::milliseconds grace = kDefaultGrace);
  ~StopSignalGuard();
  StopSignalGuard(const StopSignalGuard&) = delete;
  StopSignalGuard& operator=(const StopSignalGuard&) = delete;

  // The first stop signal received since construction (SIGINT, SIGTERM or SIGHUP), or 0.
  static int ReceivedSignal();
  static bool IsStopRequested() { return ReceivedSignal() != 0; }

 private:
  // Waits for a stop signal, then for the guard to go; ends the process if that takes longer
  // than grace_.
  void Watch();

  std::chrono::milliseconds grace_;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool isEnded_ = false;
  std::thread watchdog_;
};

}  // namespace dz
