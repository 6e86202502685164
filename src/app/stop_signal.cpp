#include "app/stop_signal.h"

#include <cassert>
#include <csignal>
#include <iterator>

namespace dz {
namespace {

// Written only by the handler (and the guard's constructor); a lock-free atomic int is the
// one kind of object a handler may touch.
volatile std::sig_atomic_t gReceivedSignal = 0;
bool gIsGuardAlive = false;
// The signals that ask for a clean quit: Ctrl+C, a polite kill, and the terminal closing.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[std::size(kStopSignals)];

extern "C" void OnStopSignal(int signalNumber) {
  // Keep the first one: a second Ctrl+C while quitting does not turn SIGINT into SIGTERM.
  if (gReceivedSignal == 0) gReceivedSignal = signalNumber;
}

}  // namespace

StopSignalGuard::StopSignalGuard() {
  assert(!gIsGuardAlive && "one StopSignalGuard at a time");
  gIsGuardAlive = true;
  gReceivedSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes in progress go on; the loop polls the flag
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &action, &gPrevious[i]);
  }
}

StopSignalGuard::~StopSignalGuard() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &gPrevious[i], nullptr);
  }
  gIsGuardAlive = false;
}

int StopSignalGuard::ReceivedSignal() { return gReceivedSignal; }

}  // namespace dz
