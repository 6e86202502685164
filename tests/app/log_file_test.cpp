#include "app/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A FIFO holds the start for ever without a reader, and every line with one that stops
// reading; a folder is no file. A character device (/dev/null, a terminal) is the player's
// own choice and takes the log.
TEST(LogFileTest, OnlyARegularFileOrACharacterDeviceTakesTheLog) {
  test::TempFolder folder;
  const auto lonely = folder.Path() / "no-reader.fifo";
  const auto read = folder.Path() / "read.fifo";
  ASSERT_EQ(::mkfifo(lonely.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(read.c_str(), 0600), 0);
  const int reader = ::open(read.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    std::filesystem::path file;
    bool isTaken;
  };
  const Case cases[] = {
      {lonely, false}, {read, false}, {folder.Path(), false}, {"/dev/null", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    LogCapture capture;
    EXPECT_EQ(LogFile::Open(c.file) != nullptr, c.isTaken);
    EXPECT_EQ(capture.Contains(LogLevel::Error, "Cannot write the log file"), !c.isTaken);
  }
  char byte = 0;
  EXPECT_LE(::read(reader, &byte, 1), 0) << "a line reached the FIFO";
  ::close(reader);
}

}  // namespace
}  // namespace dz
