#include "app/log_file.h"

#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

TEST(LogFileTest, LinesCarrySimulatedSecondsToTheMillisecondAndTheLevel) {
  struct Case {
    LogRecord record;
    std::string_view line;
  };
  const Case cases[] = {
      {{LogLevel::Warning, "text", 12.345}, "[  12.345] warning: text"},
      {{LogLevel::Message, "at start-up", 0}, "[   0.000] message: at start-up"},
      {{LogLevel::Error, "rounded", 1.9996}, "[   2.000] error: rounded"},
      {{LogLevel::Message, "wider", 123456.5}, "[123456.500] message: wider"},
      {{LogLevel::Warning, "<color=red>50%</color> {}", 1},
       "[   1.000] warning: <color=red>50%</color> {}"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatLogFileLine(c.record), c.line);
}

TEST(LogFileTest, WritesWhatPassesTheFilterUntilClosed) {
  test::TempFolder folder;
  const auto file = folder.Path() / "run.log";
  const LogLevel filterBefore = Log::Filter();
  {
    std::unique_ptr<LogFile> log = LogFile::Open(file);
    ASSERT_NE(log, nullptr);
    Log::Message("kept");
    Log::SetFilter(LogLevel::Warning);
    Log::Message("filtered out");
    Log::Warning("kept too");
    Log::SetFilter(filterBefore);
  }
  Log::Message("after closing");
  EXPECT_EQ(test::ReadWholeFile(file), "[   0.000] message: kept\n[   0.000] warning: kept too\n");
}

TEST(LogFileTest, ALineTheDiskRefusesIsNoticed) {
  test::TempFolder folder;
  struct Case {
    std::filesystem::path file;
    bool isLost;
  };
  const Case cases[] = {{folder.Path() / "run.log", false}, {"/dev/full", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::unique_ptr<LogFile> log = LogFile::Open(c.file);
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->HasLostLines());
    Log::Message("a line");
    EXPECT_EQ(log->HasLostLines(), c.isLost);
  }
}

TEST(LogFileTest, AnUnwritablePathGivesNoSink) {
  test::TempFolder folder;
  LogCapture capture;
  EXPECT_EQ(LogFile::Open(folder.Path() / "missing" / "run.log"), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot write the log file"));
}

}  // namespace
}  // namespace dz
