#include "platform/services/event_log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <thread>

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
  EXPECT_EQ(last[0].name, "Gameplay_start");
  EXPECT_EQ(last[1].params, R"({"ad_platform":"x","currency":"USD"})");
  EXPECT_EQ(last[1].session, "s1");
  const auto counts = EventLog::CountByName(file);
  const std::map<std::string, int64_t> byName(counts.begin(), counts.end());
  EXPECT_EQ(byName, (std::map<std::string, int64_t>{{"Gameplay_start", 2}, {"Lock_1_Mint", 1}, {"ad_impression", 1}}));
}

TEST(EventLogTest, AFolderThatCannotHoldTheLogSaysWhy) {
  std::string error;
  EXPECT_EQ(EventLog::Open("/proc/no-such-folder/events.sqlite", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// A child process appends batches of 100 events without end and is killed mid-way: every
// batch that reached the disk is whole.
TEST(EventLogTest, AKilledWriterLeavesOnlyWholeBatches) {
  test::TempFolder folder;
  const auto file = folder.Path() / EventLog::kFileName;
  constexpr int kBatch = 100;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    auto log = EventLog::Open(file, &error);
    if (!log) _exit(3);
    for (int group = 0;; ++group) {
      std::vector<AnalyticsEvent> batch;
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
  for (const AnalyticsEvent& event : EventLog::ReadLast(file, 1 << 30)) {
    ++perGroup[nlohmann::json::parse(event.params)["group"].get<int>()];
  }
  ASSERT_FALSE(perGroup.empty());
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

}  // namespace
}  // namespace dz
