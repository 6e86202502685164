// EventLog: the analytics events of every run, in <data>/analytics_events.sqlite. The main
// thread only appends to a list in memory; a worker thread writes what has gathered in one
// transaction, so a killed process loses at most the events not yet written and never
// leaves half a batch behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

namespace dz {

struct AnalyticsEvent {
  std::string name;
  std::string params = "{}";  // a JSON object, in the order the parameters were given
  std::string session;        // the run that sent it
  double time = 0;            // seconds since the Unix epoch
};

class EventLog {
 public:
  // Opens (creating when missing) the log; nullptr with *error set when it cannot be used.
  static std::unique_ptr<EventLog> Open(const std::filesystem::path& file, std::string* error);
  // Writes what is still pending, then stops the worker.
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Main thread (any thread): never waits for the disk.
  void Append(AnalyticsEvent event);
  // Events appended together always reach the disk in the same transaction.
  void AppendBatch(std::vector<AnalyticsEvent> events);

  // Waits until everything appended before the call is on disk.
  void Flush();

  // Runs on the worker after each batch is committed (the collector takes them from there).
  void SetCommitListener(std::function<void(const std::vector<AnalyticsEvent>&)> listener);

  uint64_t WrittenCount() const;
  uint64_t FailedWrites() const;  // batches the disk refused (kept and retried)

  // Reading, for `deduzizo --events` and tests; each opens the file on its own.
  static std::vector<AnalyticsEvent> ReadLast(const std::filesystem::path& file, int count);
  static std::vector<std::pair<std::string, int64_t>> CountByName(const std::filesystem::path& file);

  static constexpr const char* kFileName = "analytics_events.sqlite";

 private:
  explicit EventLog(sqlite3* db);
  void Run();
  bool Write(const std::vector<AnalyticsEvent>& batch);

  sqlite3* db_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::vector<AnalyticsEvent> pending_;
  uint64_t appended_ = 0;
  uint64_t written_count_ = 0;
  uint64_t failed_ = 0;
  bool stopping_ = false;
  std::function<void(const std::vector<AnalyticsEvent>&)> listener_;
  std::thread worker_;
};

}  // namespace dz
