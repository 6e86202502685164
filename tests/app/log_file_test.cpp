#include "app/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "app/app_test_support.h"
#include "support/temp_folder.h"
#include "support/test_data_folder.h"

namespace dz {
namespace {
namespace fs = std::filesystem;

// The kept log's files in `folder`, newest first: deduzizo.log, then .1, .2, ... as far as
// they go without a gap.
std::vector<std::string> KeptLogs(const fs::path& folder) {
  std::vector<std::string> texts;
  for (int n = 0;; ++n) {
    const fs::path file =
        folder / (n == 0 ? std::string(kKeptLogName) : fmt::format("{}.{}", kKeptLogName, n));
    if (!fs::exists(file)) return texts;
    texts.push_back(test::ReadWholeFile(file));
  }
}

void WriteRun(const fs::path& folder, std::string_view line, LogRotation rotation) {
  std::unique_ptr<LogFile> log = LogFile::OpenKept(folder, rotation);
  ASSERT_NE(log, nullptr);
  Log::Message(line);
}

TEST(LogFileTest, LinesCarrySimulatedSecondsToTheMillisecondAndTheLevel) {
  struct Case {
    LogRecord record;
    std::string_view line;
  };
  // The seconds are padded to eight characters and simply grow when they need more, as 123456.500
  // does. 1.9996 rounds up to 2.000, and braces, percent signs and colour tags come out unchanged.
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
  // The filter belongs to the whole process, so it is put back for later tests.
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

// The parent folder does not exist and is not created: the caller gets null and an error in the
// log.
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

// The game's strings carry the HUD's markup; the file shows their words.
TEST(LogFileTest, FilesGetTheTextWithoutItsMarkup) {
  test::TempFolder folder;
  const fs::path file = folder.Path() / "run.log";
  {
    std::unique_ptr<LogFile> log = LogFile::Open(file);
    ASSERT_NE(log, nullptr);
    Log::Warning("<color=red><b>Remote config fetch failed</b></color> <3");
  }
  EXPECT_EQ(test::ReadWholeFile(file), "[   0.000] warning: Remote config fetch failed <3\n");
}

TEST(LogFileTest, TheKeptLogKeepsTheLastRunsNewestFirst) {
  test::TempFolder folder;
  const fs::path state = folder.Path() / "state" / "deduzizo";  // made when missing
  const LogRotation rotation{.maxBytes = 1 << 20, .keptFiles = 2};
  for (std::string_view run : {"run 1", "run 2", "run 3", "run 4"}) WriteRun(state, run, rotation);
  EXPECT_EQ(KeptLogs(state),
            (std::vector<std::string>{"[   0.000] message: run 4\n", "[   0.000] message: run 3\n",
                                      "[   0.000] message: run 2\n"}));
}

// A long run rotates its own file, so that no file and not all of them together grow
// without bound; the newest lines are in deduzizo.log.
TEST(LogFileTest, TheKeptLogStaysBoundedDuringARun) {
  test::TempFolder folder;
  const LogRotation rotation{.maxBytes = 100, .keptFiles = 3};
  const auto lines = [](std::initializer_list<int> numbers) {
    std::string text;  // each 28 bytes: three to a file
    for (int n : numbers) text += fmt::format("[   0.000] message: line {:02}\n", n);
    return text;
  };
  {
    std::unique_ptr<LogFile> log = LogFile::OpenKept(folder.Path(), rotation);
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < 40; ++i) Log::Message(fmt::format("line {:02}", i));
    Log::Message(std::string(300, 'x'));  // longer than a file may be: cut at the bound
    EXPECT_FALSE(log->HasLostLines());
  }
  const std::vector<std::string> files = KeptLogs(folder.Path());
  ASSERT_EQ(files.size(), 4u);
  for (const std::string& text : files) EXPECT_LE(text.size(), rotation.maxBytes) << text;
  EXPECT_EQ(files[0], "[   0.000] message: " + std::string(79, 'x') + "\n");
  EXPECT_EQ(files[1], lines({39}));
  EXPECT_EQ(files[2], lines({36, 37, 38}));
  EXPECT_EQ(files[3], lines({33, 34, 35}));
}

// Whatever stands at deduzizo.log (a link to another file, a FIFO nobody reads) is moved
// along unopened and a new regular file takes the lines: nothing is written through a link
// and the start never waits.
TEST(LogFileTest, TheKeptLogNeverWritesThroughWhatStandsInItsPlace) {
  test::TempFolder folder;
  const fs::path state = folder.Path() / "state";
  const fs::path target = folder.Path() / "elsewhere.txt";
  std::ofstream(target) << "keep me";
  struct Case {
    const char* name;
    void (*plant)(const fs::path& at, const fs::path& target);
  };
  const Case cases[] = {
      {"a link", [](const fs::path& at, const fs::path& to) { fs::create_symlink(to, at); }},
      {"a FIFO",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(state);
    fs::create_directories(state);
    c.plant(state / kKeptLogName, target);
    WriteRun(state, "the run", {});
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(state / kKeptLogName)));
    EXPECT_EQ(test::ReadWholeFile(state / kKeptLogName), "[   0.000] message: the run\n");
    EXPECT_EQ(test::ReadWholeFile(target), "keep me");
  }
}

TEST(LogFileTest, AKeptLogThatCannotBeMadeIsAWarning) {
  test::TempFolder folder;
  const fs::path blocker = folder.Path() / "blocker";
  std::ofstream(blocker) << "a file where the folder goes";
  LogCapture capture;
  EXPECT_EQ(LogFile::OpenKept(blocker / "deduzizo"), nullptr);
  EXPECT_EQ(LogFile::OpenKept({}), nullptr);  // no home folder at all
  EXPECT_EQ(capture.Count("Cannot keep the log"), 2);
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "log"));
}

// Without --log-file a run's log is kept in the state folder; with one, only that file has it.
TEST(LogFileTest, ARunKeepsItsLogInTheStateFolderUnlessGivenALogFile) {
  test::TempFolder folder;
  const fs::path content = folder.Path() / "content";
  test::WriteTestContent(content, {{"Plain", test::kPlainScene}});
  const auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{"--headless",
                                  "--scene",
                                  "Plain",
                                  "--seconds",
                                  "1",
                                  "--data-dir",
                                  (folder.Path() / "data").string(),
                                  "--content",
                                  content.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const test::Outcome outcome = test::RunInProcess(args);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  };
  const fs::path kept = test::TestStateFolder() / kKeptLogName;
  run({});
  EXPECT_NE(test::ReadWholeFile(kept).find("message: Session ended (time up) after 60 frames\n"),
            std::string::npos);
  const fs::path logFile = folder.Path() / "asked.log";
  run({"--log-file", logFile.string()});
  EXPECT_NE(test::ReadWholeFile(logFile).find("Session ended"), std::string::npos);
  EXPECT_EQ(KeptLogs(test::TestStateFolder()).size(), 1u) << "a run with --log-file rotated";
}

}  // namespace
}  // namespace dz
