#include "platform/services/crash_reporter.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/content/safe_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/version.h"
#include "platform/services/analytics_service.h"
#include "platform/services/event_log.h"
#include "support/planted_file.h"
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
    // The version the package, --version and the collector's User-Agent carry.
    EXPECT_NE(report->text.find(fmt::format("version: {} (build {})\n", GameVersion(), GameBuild())),
              std::string::npos)
        << report->text;
    EXPECT_NE(report->text.find("backtrace:\n"), std::string::npos);
    EXPECT_NE(report->text.find("(_ZN"), std::string::npos) << report->text;  // frames are named
    EXPECT_NE(report->text.find("the last line before the crash"), std::string::npos);
    EXPECT_FALSE(CrashReporter::TakeReport(folder.Path()).has_value()) << "taken twice";
  }
}

std::string WholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The handler makes the report new: a FIFO at its name would hold the dying process for ever,
// a link would send the report over another file.
TEST(CrashReporterTest, WhatIsPlantedAtTheReportsNameNeitherHoldsNorTakesTheReport) {
  for (const test::Planted kind : test::kReplacedByAWrite) {
    SCOPED_TRACE(NameOf(kind));
    test::TempFolder folder;
    const auto victim = folder.Path() / "deduzizo_base.json";
    std::ofstream(victim) << R"({"ids":["kept"]})";
    ASSERT_TRUE(Plant(kind, folder.Path() / CrashReporter::kFileName, victim));
    CrashChild(folder.Path(), SIGSEGV);
    EXPECT_EQ(WholeFile(victim), R"({"ids":["kept"]})");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(victim).concat(".new")));
    const std::optional<CrashReport> taken = CrashReporter::TakeReport(folder.Path());
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->signal, "SIGSEGV");
  }
}

// What a terminal would obey rather than show: C0 and C1 controls, DEL, bytes that are not
// UTF-8. Line breaks and tabs are text.
bool IsFitForATerminal(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f) return false;
    if (byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0) {
      return false;
    }
  }
  return true;
}

// A report is outside input by the time it is read: whatever its size and bytes, what is shown
// is capped and fit for a terminal, and the file is set aside whole, so it is taken once.
TEST(CrashReporterTest, AnyReportIsShownCappedAndCleanAndSetAsideWhole) {
  const std::string escapes =
      "signal: SIGSEGV\x1b]0;owned\x07\nbuild id: abc\x1b[2J\r\n\xc2\x9b"
      "31m\tend \xe2\x9c\x85 \xff\xc0\xaf\x7f\n";
  struct Case {
    const char* name;
    std::string content;
    std::optional<std::string> shown;  // when the whole text is known
  };
  const Case cases[] = {
      {"larger than a mebibyte", "signal: SIGBUS\n" + std::string(kMiB + 1, 'x'), std::nullopt},
      {"exactly a mebibyte", "signal: SIGBUS\n" + std::string(kMiB - 15, 'x'), std::nullopt},
      {"escape sequences", escapes,
       "signal: SIGSEGV?]0;owned?\nbuild id: abc?[2J?\n?31m\tend \xe2\x9c\x85 ????\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    std::ofstream(folder.Path() / CrashReporter::kFileName, std::ios::binary) << c.content;
    const std::optional<CrashReport> report = CrashReporter::TakeReport(folder.Path());
    ASSERT_TRUE(report.has_value());
    EXPECT_LE(report->text.size(), CrashReporter::kMaxShownBytes + 200);
    EXPECT_TRUE(IsFitForATerminal(report->text));
    EXPECT_TRUE(IsFitForATerminal(report->signal + report->buildId));
    if (c.shown) {
      EXPECT_EQ(report->text, *c.shown);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / CrashReporter::kFileName));
    EXPECT_EQ(WholeFile(folder.Path() / CrashReporter::kTakenFileName), c.content);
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
