#include "platform/services/crash_reporter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/foundation/log.h"
#include "platform/services/analytics_service.h"
#include "platform/services/event_log.h"
#include "support/temp_folder.h"

namespace dz::test {

// Outside an anonymous namespace, so that its name is exported and shows in the backtrace.
// The child installs the reporter, logs a line and dies of `sig`; the parent checks how it
// died and what it left.
void CrashChild(const std::filesystem::path& folder, int sig) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log::SetStderrEcho(false);
    CrashReporter::Install(folder);
    Log::Message("the last line before the crash");
    if (sig == SIGABRT) std::abort();
    if (sig == SIGSEGV) {
      static volatile uintptr_t nowhere = 8;  // volatile: the compiler cannot see the fault
      *reinterpret_cast<volatile int*>(nowhere) = 1;
    }
    raise(sig);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << status;
  EXPECT_EQ(WTERMSIG(status), sig);  // the report does not hide how the process died
}

}  // namespace dz::test

namespace dz {
namespace {

using test::CrashChild;

TEST(CrashReporterTest, AFatalSignalLeavesAReportThatTheNextRunTakesOnce) {
  struct Case {
    int sig;
    const char* name;
  };
  for (const Case c : {Case{SIGSEGV, "SIGSEGV"}, Case{SIGABRT, "SIGABRT"}, Case{SIGBUS, "SIGBUS"},
                       Case{SIGILL, "SIGILL"}}) {
    test::TempFolder folder;
    CrashChild(folder.Path(), c.sig);
    const std::optional<CrashReport> report = CrashReporter::TakeReport(folder.Path());
    ASSERT_TRUE(report.has_value()) << c.name;
    EXPECT_EQ(report->signal, c.name);
    EXPECT_EQ(report->buildId, CrashReporter::BuildId());
    EXPECT_NE(report->text.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report->text.find("(_ZN"), std::string::npos) << report->text;  // frames are named
    EXPECT_NE(report->text.find("the last line before the crash"), std::string::npos);
    EXPECT_FALSE(CrashReporter::TakeReport(folder.Path()).has_value()) << "taken twice";
  }
}

TEST(CrashReporterTest, TheNextStartSendsOneEventForTheReport) {
  test::TempFolder folder;
  CrashChild(folder.Path(), SIGSEGV);
  {
    AnalyticsService service({folder.Path(), {}, {}});
    std::string error;
    ASSERT_TRUE(service.OpenLog(&error)) << error;
    service.EnableCrashCollection();
    service.EnableCrashCollection();  // a second call finds no report
    CrashReporter::Uninstall();
  }
  const auto events = EventLog::ReadLast(folder.Path() / EventLog::kFileName, 10);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, AnalyticsService::kCrashEvent);
  EXPECT_NE(events[0].params.find("SIGSEGV"), std::string::npos);
}

}  // namespace
}  // namespace dz
