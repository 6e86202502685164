#include "app/stop_signal.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace dz {
namespace {

using namespace std::chrono_literals;

// A pipe nobody writes to: reading it blocks until a signal interrupts the read.
struct SilentPipe {
  int ends[2] = {-1, -1};
  SilentPipe() { EXPECT_EQ(::pipe(ends), 0); }
  ~SilentPipe() {
    ::close(ends[0]);
    ::close(ends[1]);
  }
};

TEST(StopSignalGuardTest, AStopSignalInterruptsABlockedReadInsteadOfRestartingIt) {
  StopSignalGuard guard(std::chrono::hours(1));
  SilentPipe pipe;
  const pthread_t reader = ::pthread_self();
  std::atomic<bool> isRead{false};
  // Sent until it lands during the read: one sent before the read starts interrupts nothing.
  std::thread sender([&] {
    while (!isRead) {
      ::pthread_kill(reader, SIGTERM);
      std::this_thread::sleep_for(10ms);
    }
  });
  char byte = 0;
  const ssize_t got = ::read(pipe.ends[0], &byte, 1);
  const int error = errno;
  isRead = true;
  sender.join();
  EXPECT_EQ(got, -1);
  EXPECT_EQ(error, EINTR);
  EXPECT_EQ(StopSignalGuard::ReceivedSignal(), SIGTERM);
}

// A call that is retried however often it is interrupted stays blocked for good; the run ends
// all the same, with the code a clean quit on that signal has.
TEST(StopSignalGuardDeathTest, AStopSignalEndsARunBlockedForGood) {
  struct Case {
    int signalNumber;
    int exitCode;
  };
  for (const Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
    SCOPED_TRACE(c.signalNumber);
    EXPECT_EXIT(
        {
          StopSignalGuard guard(50ms);
          SilentPipe pipe;
          std::raise(c.signalNumber);
          char byte = 0;
          while (::read(pipe.ends[0], &byte, 1) <= 0) {
          }
        },
        testing::ExitedWithCode(c.exitCode), "did not quit within 50 ms");
  }
}

}  // namespace
}  // namespace dz
