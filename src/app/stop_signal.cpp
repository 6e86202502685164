#include "app/stop_signal.h"

#include <poll.h>
#include <semaphore.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <string>

#include <fmt/format.h>

namespace dz {
namespace {

// Written only by the handler (and the guard's constructor); a lock-free atomic int is the
// one kind of object a handler may touch.
volatile std::sig_atomic_t gReceivedSignal = 0;
bool gIsGuardAlive = false;
// Posted by the handler (sem_post is safe there) and by the guard going: wakes the watchdog.
sem_t gWake;
// The signals that ask for a clean quit: Ctrl+C, a polite kill, and the terminal closing.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[std::size(kStopSignals)];

extern "C" void OnStopSignal(int signalNumber) {
  // Keep the first one: a second Ctrl+C while quitting does not turn SIGINT into SIGTERM.
  if (gReceivedSignal == 0) gReceivedSignal = signalNumber;
  const int savedErrno = errno;
  sem_post(&gWake);
  errno = savedErrno;
}

// The set of stop signals, for keeping them off the watchdog's thread: a signal taken there
// would interrupt nothing.
sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signalNumber : kStopSignals) sigaddset(&set, signalNumber);
  return set;
}

// Says why the process ends, unless standard error cannot take the line at once: the blocked
// call may well be a write to it.
void SayEndingAnyway(int signalNumber, std::chrono::milliseconds grace) {
  const std::string line =
      fmt::format("deduzizo: the run did not quit within {} ms of signal {}; ending it now\n",
                  grace.count(), signalNumber);
  pollfd standardError{STDERR_FILENO, POLLOUT, 0};
  if (::poll(&standardError, 1, 0) == 1 && (standardError.revents & POLLOUT) != 0) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  }
}

}  // namespace

StopSignalGuard::StopSignalGuard(std::chrono::milliseconds grace) : grace_(grace) {
  assert(!gIsGuardAlive && "one StopSignalGuard at a time");
  gIsGuardAlive = true;
  gReceivedSignal = 0;
  sem_init(&gWake, 0, 0);
  // Started with the stop signals blocked, which it inherits, so they reach the other threads.
  const sigset_t stopSignals = StopSignalSet();
  sigset_t previousMask;
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previousMask);
  watchdog_ = std::thread([this] { Watch(); });
  pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);

  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read or write blocked when the signal comes returns, so the loop sees
  // the flag; one that is retried regardless is the watchdog's.
  action.sa_flags = 0;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &action, &gPrevious[i]);
  }
}

StopSignalGuard::~StopSignalGuard() {
  for (size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], &gPrevious[i], nullptr);
  }
  {
    std::lock_guard lock(mutex_);
    isEnded_ = true;
  }
  ended_.notify_one();
  sem_post(&gWake);
  watchdog_.join();
  sem_destroy(&gWake);
  gIsGuardAlive = false;
}

int StopSignalGuard::ReceivedSignal() { return gReceivedSignal; }

void StopSignalGuard::Watch() {
  while (sem_wait(&gWake) != 0 && errno == EINTR) {
  }
  std::unique_lock lock(mutex_);
  if (ended_.wait_for(lock, grace_, [this] { return isEnded_; })) return;
  const int signalNumber = gReceivedSignal;
  SayEndingAnyway(signalNumber, grace_);
  // The log and the saves have had their chance; what is blocked cannot be waited for.
  ::_exit(128 + signalNumber);
}

}  // namespace dz
