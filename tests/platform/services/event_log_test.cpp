#include "platform/services/event_log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

AnalyticsEvent Named(std::string name, std::string params = "{}") {
  return {std::move(name), std::move(params), "s1", 1.5};
}

TEST(EventLogTest, WhatIsAppendedIsReadBackInOrderAndCountedByName) {
  test::TempFolder folder;
  const auto file = folder.Path() / EventLog::kFileName;
  {
    std::string error;
    auto log = EventLog::Open(file, &error);
    ASSERT_NE(log, nullptr) << error;
    for (const char* name : {"Gameplay_start", "Lock_1_Mint", "Gameplay_start"}) log->Append(Named(name));
    log->Append(Named("ad_impression", R"({"ad_platform":"x","currency":"USD"})"));
    log->Flush();
    EXPECT_EQ(log->WrittenCount(), 4u);
  }
  const auto last = EventLog::ReadLast(file, 2);
  ASSERT_EQ(last.size(), 2u);
  // The last two of the four events come back oldest first: the second Gameplay_start, then
  // ad_impression.
  EXPECT_EQ(last[0].name, "Gameplay_start");
  EXPECT_EQ(last[1].params, R"({"ad_platform":"x","currency":"USD"})");
  EXPECT_EQ(last[1].session, "s1");
  const auto counts = EventLog::CountByName(file);
  const std::map<std::string, int64_t> byName(counts.begin(), counts.end());
  EXPECT_EQ(byName, (std::map<std::string, int64_t>{{"Gameplay_start", 2}, {"Lock_1_Mint", 1}, {"ad_impression", 1}}));
}

TEST(EventLogTest, AFolderThatCannotHoldTheLogSaysWhy) {
  std::string error;
  // /proc takes no new folders, even from root, so the parent folder cannot be made.
  EXPECT_EQ(EventLog::Open("/proc/no-such-folder/events.sqlite", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A child process appends batches of 100 events without end and is killed mid-way: every
// batch that reached the disk is whole.
TEST(EventLogTest, AKilledWriterLeavesOnlyWholeBatches) {
  test::TempFolder folder;
  const auto file = folder.Path() / EventLog::kFileName;
  constexpr int kBatch = 100;
  // The fork comes before the log is opened, so no open log is shared between the two processes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto log = EventLog::Open(file, &error);
    // _exit skips the exit handlers inherited from the parent. The exit code then fails the
    // WIFSIGNALED check below.
    if (!log) _exit(3);
    for (int group = 0;; ++group) {
      std::vector<AnalyticsEvent> batch;
      // Each event carries the number of its batch, so the reader can regroup them. Doubled braces
      // are fmt's escape: batch 0 gives {"group":0}.
      for (int i = 0; i < kBatch; ++i) batch.push_back(Named("e", fmt::format(R"({{"group":{}}})", group)));
      log->AppendBatch(std::move(batch));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  // Killed once a few batches are on disk (bounded wait: the log may also be slow to appear).
  for (int i = 0; i < 500 && EventLog::CountByName(file).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  std::map<int, int> perGroup;
  // The limit is far above what can have been written, so this reads the whole log.
  for (const AnalyticsEvent& event : EventLog::ReadLast(file, 1 << 30)) {
    ++perGroup[nlohmann::json::parse(event.params)["group"].get<int>()];
  }
  ASSERT_FALSE(perGroup.empty());
  // A batch cut short would show as a group of fewer than 100 events.
  for (const auto& [group, count] : perGroup) EXPECT_EQ(count, kBatch) << "group " << group;
}

// SQLite would wait for ever on a FIFO in place of one of its side files: such a log is
// refused, with the reason naming the file, and reading it finds nothing.
TEST(EventLogTest, ASideFileThatIsNotARegularFileRefusesTheLogInsteadOfHanging) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    for (const bool isWrittenBefore : {false, true}) {
      SCOPED_TRACE(std::string(suffix) + (isWrittenBefore ? " beside a log" : " alone"));
      test::TempFolder folder;
      const auto file = folder.Path() / EventLog::kFileName;
      std::string error;
      if (isWrittenBefore) {
        auto log = EventLog::Open(file, &error);
        ASSERT_NE(log, nullptr) << error;
        log->Append(Named("Gameplay_start"));
      }
      const auto side = std::filesystem::path(file).concat(suffix);
      std::filesystem::remove(side);  // a closed log may leave its own behind
      ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
      EXPECT_EQ(EventLog::Open(file, &error), nullptr);
      EXPECT_NE(error.find(side.string()), std::string::npos) << error;
      EXPECT_TRUE(EventLog::ReadLast(file, 10).empty());
      EXPECT_TRUE(EventLog::CountByName(file).empty());
    }
  }
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a commit listener was handed, read from the test's thread.
class Received {
 public:
  EventLog::CommitListener Listener() {
    return [this](const std::vector<AnalyticsEvent>& events) {
      std::lock_guard lock(mutex_);
      events_.insert(events_.end(), events.begin(), events.end());
    };
  }
  // Waits (boundedly) for at least `count` events.
  std::vector<AnalyticsEvent> Await(size_t count) {
    for (int i = 0; i < 500 && Events().size() < count; ++i) std::this_thread::sleep_for(10ms);
    return Events();
  }
  std::vector<AnalyticsEvent> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<AnalyticsEvent> events_;
};

std::vector<std::string> NamesOf(const std::vector<AnalyticsEvent>& events) {
  std::vector<std::string> names;
  for (const AnalyticsEvent& event : events) names.push_back(event.name);
  return names;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Another program's connection to the log, holding a write transaction while it lives.
class OutsideWriter {
 public:
  explicit OutsideWriter(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~OutsideWriter() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

// A log as the game wrote it before it kept a delivery mark, with two events.
bool WriteLogFromBeforeTheMark(const fs::path& file) {
  sqlite3* db = nullptr;
  const bool ok =
      sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db,
                   "PRAGMA journal_mode=WAL;"
                   "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT "
                   "NOT NULL, time REAL NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);"
                   "INSERT INTO events (session, time, name, params) VALUES "
                   "('old', 1, 'Gameplay_start', '{}'), ('old', 2, 'Lock_1_Mint', '{}');",
                   nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Each run hands the collector what earlier runs left undelivered, under the same ids.
TEST(EventLogTest, WhatWasNotDeliveredIsHandedOnByTheNextRun) {
  test::TempFolder folder;
  const fs::path file = folder.Path() / EventLog::kFileName;
  std::string error;
  std::vector<AnalyticsEvent> first;
  {
    auto log = EventLog::Open(file, &error);
    ASSERT_NE(log, nullptr) << error;
    Received received;
    log->SetCommitListener(received.Listener());
    for (const char* name : {"a", "b", "c"}) log->Append(Named(name));
    ASSERT_TRUE(log->Flush());
    first = received.Await(3);
    ASSERT_EQ(NamesOf(first), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_NE(first[0].Id(), first[1].Id());
    log->MarkDelivered(first[1].row);  // "a" and "b" reached the collector
  }
  for (int run = 0; run < 2; ++run) {  // nothing delivered in the second run: "c" again
    auto log = EventLog::Open(file, &error);
    ASSERT_NE(log, nullptr) << error;
    Received received;
    log->SetCommitListener(received.Listener());
    const std::vector<AnalyticsEvent> backlog = received.Await(1);
    ASSERT_EQ(NamesOf(backlog), std::vector<std::string>{"c"}) << "run " << run;
    EXPECT_EQ(backlog[0].Id(), first[2].Id());
  }
}

// A log written before the delivery mark existed is read as it was; its events count as
// delivered (their run sent them to its collector, if it had one).
TEST(EventLogTest, ALogFromBeforeTheDeliveryMarkIsMigrated) {
  test::TempFolder folder;
  const fs::path file = folder.Path() / EventLog::kFileName;
  ASSERT_TRUE(WriteLogFromBeforeTheMark(file));
  std::string error;
  {
    auto log = EventLog::Open(file, &error);
    ASSERT_NE(log, nullptr) << error;
    Received received;
    log->SetCommitListener(received.Listener());
    log->Append(Named("new"));
    ASSERT_TRUE(log->Flush());
    EXPECT_EQ(NamesOf(received.Await(1)), std::vector<std::string>{"new"});  // no backlog
  }
  EXPECT_EQ(NamesOf(EventLog::ReadLast(file, 10)),
            (std::vector<std::string>{"Gameplay_start", "Lock_1_Mint", "new"}));
  auto log = EventLog::Open(file, &error);  // a migrated log opens as any other
  ASSERT_NE(log, nullptr) << error;
  Received received;
  log->SetCommitListener(received.Listener());
  EXPECT_EQ(NamesOf(received.Await(1)), std::vector<std::string>{"new"});
}

TEST(EventLogTest, ADamagedLogIsKeptAsideAndANewOneStarted) {
  struct Case {
    const char* label;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& file) { std::ofstream(file) << std::string(5000, '#'); }},
      {"truncated",
       [](const fs::path& file) {
         std::string error;
         {
           auto log = EventLog::Open(file, &error);
           std::vector<AnalyticsEvent> many(2000, Named("filler", R"({"padding":"................"})"));
           log->AppendBatch(std::move(many));
           log->Flush();
         }
         fs::resize_file(file, fs::file_size(file) / 2);
       }},
  };
  for (const Case& c : cases) {
    test::TempFolder folder;
    const fs::path file = folder.Path() / EventLog::kFileName;
    c.damage(file);
    const std::string damagedBytes = ReadBytes(file);
    LogCapture captured;
    std::string error;
    auto log = EventLog::Open(file, &error);
    ASSERT_NE(log, nullptr) << c.label << ": " << error;
    EXPECT_EQ(captured.Count("The analytics event log 'analytics_events.sqlite' is damaged"), 1)
        << c.label;
    EXPECT_EQ(ReadBytes(fs::path(file.string() + EventLog::kDamagedSuffix)), damagedBytes) << c.label;
    log->Append(Named("after"));
    ASSERT_TRUE(log->Flush()) << c.label;
    log.reset();
    EXPECT_EQ(NamesOf(EventLog::ReadLast(file, 10)), std::vector<std::string>{"after"}) << c.label;
    // The next run finds a sound log and says nothing.
    captured.Clear();
    EXPECT_NE(EventLog::Open(file, &error), nullptr) << c.label;
    EXPECT_EQ(captured.Count("damaged"), 0) << c.label;
  }
}

// Another program holds the log: the events wait in memory, the log says so once, and they
// are written as soon as it lets go. A log that still needs its migration is held up at
// opening already, and migrated then.
TEST(EventLogTest, ALockedLogKeepsItsEventsAndSaysSoOnce) {
  struct Case {
    const char* label;
    std::function<bool(const fs::path&)> write;
    std::vector<std::string> before;  // the events already in the log
  };
  const Case cases[] = {
      {"current", [](const fs::path& file) {
         std::string error;
         return EventLog::Open(file, &error) != nullptr;
       }, {}},
      {"from before the mark", WriteLogFromBeforeTheMark, {"Gameplay_start", "Lock_1_Mint"}},
  };
  for (const Case& c : cases) {
    test::TempFolder folder;
    const fs::path file = folder.Path() / EventLog::kFileName;
    ASSERT_TRUE(c.write(file)) << c.label;
    LogCapture captured;
    OutsideWriter outside(file);
    std::string error;
    auto log = EventLog::Open(file, &error);
    ASSERT_NE(log, nullptr) << c.label << ": " << error;
    for (const char* name : {"a", "b", "c"}) log->Append(Named(name));
    EXPECT_FALSE(log->Flush(400ms)) << c.label;
    log->Append(Named("d"));
    EXPECT_FALSE(log->Flush(400ms)) << c.label;
    MainThreadQueue::Drain();
    EXPECT_EQ(captured.Count("The analytics event log is locked by another program"), 1) << c.label;
    outside.Release();
    EXPECT_TRUE(log->Flush()) << c.label;
    log.reset();
    std::vector<std::string> expected = c.before;
    expected.insert(expected.end(), {"a", "b", "c", "d"});
    EXPECT_EQ(NamesOf(EventLog::ReadLast(file, 10)), expected) << c.label;
  }
}

// Held to the end, the log gives up and says what it could not write. (The exit's wall time
// with a locked log shows in the session report of a run.)
TEST(EventLogTest, ALogLockedToTheEndClosesInTimeAndSaysWhatItLost) {
  test::TempFolder folder;
  const fs::path file = folder.Path() / EventLog::kFileName;
  std::string error;
  EventLog::Open(file, &error).reset();
  OutsideWriter outside(file);
  auto log = EventLog::Open(file, &error);
  ASSERT_NE(log, nullptr) << error;
  for (const char* name : {"a", "b", "c"}) log->Append(Named(name));
  std::this_thread::sleep_for(300ms);  // a few tries have failed
  LogCapture captured;
  log.reset();
  EXPECT_TRUE(captured.Contains(LogLevel::Warning, "3 analytics events were not written"));
  MainThreadQueue::Drain();  // the notice of the lock, not read here
}

}  // namespace
}  // namespace dz
