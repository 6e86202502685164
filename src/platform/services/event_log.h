// EventLog: the analytics events of every run, in <data>/analytics_events.sqlite. The main
// thread only appends to a list in memory; a worker thread writes what has gathered in one
// transaction, so a killed process loses at most the events not yet written and never
// leaves half a batch behind. The log also keeps how far the collector has taken its events,
// so that what a run could not deliver goes out with the next run.
//
// A damaged log is kept aside as "<file>.corrupt" and a new one started. A log that another
// program holds locked keeps this run's events in memory, says so once and writes them
// when the lock goes; closing gives up after a short deadline.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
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
  int64_t row = 0;            // its row in the event log once written; 0 before

  // The same every time the event is sent, so that a backend can drop a duplicate:
  // "<session>-<row>"; empty before the event is written.
  std::string Id() const;
};

class EventLog {
 public:
  // Opens (creating when missing) the log; nullptr with *error set when it cannot be used.
  static std::unique_ptr<EventLog> Open(const std::filesystem::path& file, std::string* error);
  // Writes what is still pending (giving up after kCloseDeadline), then stops the worker.
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Main thread (any thread): never waits for the disk.
  void Append(AnalyticsEvent event);
  // Events appended together always reach the disk in the same transaction.
  void AppendBatch(std::vector<AnalyticsEvent> events);

  // Waits until everything appended before the call is on disk, or `limit` has passed
  // (false then).
  bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(5));

  // Runs on the worker: first with the events that earlier runs left undelivered (oldest
  // first, at most kMaxBacklogEvents), then after each batch is committed.
  using CommitListener = std::function<void(const std::vector<AnalyticsEvent>&)>;
  void SetCommitListener(CommitListener listener);

  // Any thread: every event up to `row` has been delivered or will never be. Kept in the
  // file, so the next run hands on only what follows.
  void MarkDelivered(int64_t row);

  uint64_t WrittenCount() const;
  uint64_t FailedWrites() const;  // batches the disk refused (kept and retried)

  // Reading, for `deduzizo --events` and tests; each opens the file on its own.
  static std::vector<AnalyticsEvent> ReadLast(const std::filesystem::path& file, int count);
  static std::vector<std::pair<std::string, int64_t>> CountByName(const std::filesystem::path& file);

  static constexpr const char* kFileName = "analytics_events.sqlite";
  static constexpr const char* kDamagedSuffix = ".corrupt";
  static constexpr size_t kMaxBacklogEvents = 10000;
  static constexpr std::chrono::milliseconds kCloseDeadline{300};

 private:
  explicit EventLog(sqlite3* db, bool isReady);
  void Run();
  bool Write(std::vector<AnalyticsEvent>& batch, int64_t deliveredRow);  // sets each row
  void ReportLockOnce();
  std::vector<AnalyticsEvent> ReadBacklog();

  sqlite3* db_;
  bool isReady_;  // the schema is in place (a locked file may hold this up); worker only
  std::atomic<bool> isLockReported_{false};  // Open and the worker may both find the lock
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  std::vector<AnalyticsEvent> pending_;
  uint64_t appended_ = 0;
  uint64_t written_count_ = 0;
  uint64_t failed_ = 0;
  size_t lostAtClose_ = 0;
  bool stopping_ = false;
  CommitListener listener_;
  bool isBacklogWanted_ = false;
  int64_t deliveredRow_ = 0;      // asked for by MarkDelivered
  int64_t storedDeliveredRow_ = 0;  // in the file
  // The last backlog row handed on when the backlog was cut at kMaxBacklogEvents: the mark
  // stays at or below it, so the rows beyond wait for a later run.
  int64_t deliveredCeiling_ = std::numeric_limits<int64_t>::max();
  std::thread worker_;
};

}  // namespace dz
