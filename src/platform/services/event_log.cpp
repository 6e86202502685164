/*
 * Keeps analytics events in a SQLite file, together with a mark of how far they have been
 * delivered. Open checks or migrates the file and starts a worker; Append and MarkDelivered change
 * memory under mutex_ and wake it. Run then writes the pending events and the mark in one
 * transaction and hands the committed events, now with row numbers, to the listener. A batch that
 * fails goes back in front of newer events, so the order holds. ReadLast and CountByName use
 * read-only connections of their own.
 */
#include "platform/services/event_log.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

// Version 1 added the delivery mark; files of version 0 are migrated when opened.
constexpr int kSchemaVersion = 1;
// How long one write waits for another program that holds the file. Short: a locked log is
// retried after kRetryPause, and closing has a deadline.
constexpr int kBusyWaitMs = 50;
constexpr std::chrono::milliseconds kRetryPause{200};

// With WAL, readers such as ReadLast do not block the worker's writes. With synchronous=NORMAL a
// power cut may lose the latest commits but does not corrupt the file. The second setting belongs
// to the connection, so Prepare has to run for each one that writes.
constexpr const char* kSettingsSql = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
// Serves a new file and one of version 0 alike: a log whose highest id is 340 gets the mark 340,
// an empty one gets 0. AUTOINCREMENT keeps SQLite from reusing the id of a deleted row, which
// matters because AnalyticsEvent::Id is built from it. Prepare runs this inside a transaction, so
// the version changes together with the tables.
constexpr const char* kMigrationSql =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT NOT "
    "NULL, time REAL NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS delivery (id INTEGER PRIMARY KEY CHECK (id = 1), "
    "delivered_up_to INTEGER NOT NULL);"
    // The events of a log from before the mark went to the collector of their own run (or to
    // none): sending that whole history again would flood a collector, so they count as sent.
    "INSERT OR IGNORE INTO delivery VALUES (1, (SELECT COALESCE(MAX(id), 0) FROM events));"
    "PRAGMA user_version = 1;";

// Decides what Open does: Ready and Busy give a log (a busy one is prepared later by Run), Damaged
// moves the file aside once, and Failed gives up and leaves the file where it is.
enum class Readiness { Ready, Busy, Damaged, Failed };

struct Preparation {
  Readiness readiness = Readiness::Ready;
  std::string reason;
};

// The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
bool IsDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

Preparation Failure(sqlite3* db, int code) {
  const Readiness readiness = IsBusy(code)     ? Readiness::Busy
                              : IsDamage(code) ? Readiness::Damaged
                                               : Readiness::Failed;
  // The message belongs to the connection and changes with later calls on it, so it is copied here
  // at once.
  return {readiness, sqlite3_errmsg(db)};
}

std::string Column(sqlite3_stmt* statement, int index) {
  // SQLite gives a null pointer for NULL, from which a std::string must not be built.
  const unsigned char* text = sqlite3_column_text(statement, index);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// Runs a query of one text or number answer; the answer, or the failure.
int QueryOne(sqlite3* db, const char* sql, std::string* answer) {
  sqlite3_stmt* query = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_step(query);
    // A query without a row leaves SQLITE_DONE in `code`, which the callers treat as a failure.
    if (code == SQLITE_ROW) {
      *answer = Column(query, 0);
      code = SQLITE_OK;
    }
  }
  sqlite3_finalize(query);
  return code;
}

// Checks the file and puts the current schema in place.
Preparation Prepare(sqlite3* db) {
  // Often the first real access to the file, so a lock or a file that is not a database can
  // already show up here.
  if (const int code = sqlite3_exec(db, kSettingsSql, nullptr, nullptr, nullptr); code != SQLITE_OK) {
    return Failure(db, code);
  }
  // A truncated file reads well until the missing pages are reached: look at every page.
  std::string check;
  // The argument 1 stops the check at the first problem; a sound file answers "ok".
  if (const int code = QueryOne(db, "PRAGMA quick_check(1)", &check); code != SQLITE_OK) {
    return Failure(db, code);
  }
  if (check != "ok") return {Readiness::Damaged, check};
  std::string version;
  if (const int code = QueryOne(db, "PRAGMA user_version", &version); code != SQLITE_OK) {
    return Failure(db, code);
  }
  if (version == std::to_string(kSchemaVersion)) return {};
  if (version != "0") {
    return {Readiness::Failed, fmt::format("written by a newer game (version {})", version)};
  }
  // Takes the write lock before anything changes. If another program migrated the file since the
  // version was read, the IF NOT EXISTS and OR IGNORE clauses make a second pass harmless.
  int code = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db, kMigrationSql, nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) return {};
  // Taken before the ROLLBACK, which would replace the connection's error message.
  Preparation failure = Failure(db, code);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return failure;
}

sqlite3* OpenReadWrite(const std::filesystem::path& file, std::string* error) {
  if (std::optional<std::string> problem = files::SideFileProblem(file)) {
    *error = *problem;  // SQLite would wait on a FIFO there for ever
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    *error = db ? sqlite3_errmsg(db) : "out of memory";
    // SQLite usually hands out a connection even when opening fails, and it has to be closed;
    // closing a null one does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyWaitMs);
  return db;
}

// Without the CREATE flag a missing file is not made: the result is null, and the callers return
// an empty list.
sqlite3* OpenReadOnly(const std::filesystem::path& file) {
  if (files::SideFileProblem(file)) return nullptr;  // SQLite would wait on a FIFO there
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  // Longer than kBusyWaitMs, because the readers make one attempt and have no retry loop behind
  // them.
  sqlite3_busy_timeout(db, 2000);
  return db;
}

std::string DescribeFile(const std::filesystem::path& file) { return file.filename().string(); }

}  // namespace

std::string AnalyticsEvent::Id() const {
  // Session "a1" and row 42 give "a1-42". An event that is not committed has row 0 and so no id.
  return row > 0 ? fmt::format("{}-{}", session, row) : std::string();
}

std::unique_ptr<EventLog> EventLog::Open(const std::filesystem::path& file, std::string* error) {
  std::string problem;
  sqlite3* db = OpenReadWrite(file, &problem);
  Preparation prepared;
  if (db) prepared = Prepare(db);
  if (db && prepared.readiness == Readiness::Damaged) {
    // Closed before the move, so that no open connection still uses the file under its old name.
    sqlite3_close(db);
    db = nullptr;
    if (!files::MoveStoreAside(file, kDamagedSuffix)) {
      problem = fmt::format("it is damaged ({}) and could not be moved aside", prepared.reason);
    } else {
      Log::Error(fmt::format("The analytics event log '{}' is damaged ({}); kept it as '{}{}' "
                             "and started a new one",
                             DescribeFile(file), prepared.reason, DescribeFile(file),
                             kDamagedSuffix));
      db = OpenReadWrite(file, &problem);
      if (db) prepared = Prepare(db);
    }
  }
  // Reached by a file that failed, or by a replacement that is damaged as well: there is no second
  // move. Busy is left out on purpose, since a lock may pass.
  if (db && (prepared.readiness == Readiness::Damaged || prepared.readiness == Readiness::Failed)) {
    problem = prepared.reason;
    sqlite3_close(db);
    db = nullptr;
  }
  if (!db) {
    if (error) *error = problem;
    return nullptr;
  }
  std::unique_ptr<EventLog> log(new EventLog(db, prepared.readiness == Readiness::Ready));
  if (prepared.readiness == Readiness::Busy) log->ReportLockOnce();
  return log;
}

// The worker starts here, and from then on isReady_ is used by Run alone, without the mutex.
EventLog::EventLog(sqlite3* db, bool isReady) : db_(db), isReady_(isReady) {
  worker_ = std::thread([this] { Run(); });
}

// The worker still tries to write what is pending, until that succeeds or the close deadline has
// passed. The connection is closed after the join because Run uses it to the end. The warning is
// logged directly, so this belongs on the main thread.
EventLog::~EventLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
  sqlite3_close(db_);
  if (lostAtClose_ > 0) {
    Log::Warning(fmt::format("{} analytics events were not written: the event log stayed locked",
                             lostAtClose_));
  }
}

void EventLog::Append(AnalyticsEvent event) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
    // Counted under the same lock as the push, so that a Flush target covers exactly the events
    // queued before it.
    ++appended_;
  }
  wake_.notify_one();
}

void EventLog::AppendBatch(std::vector<AnalyticsEvent> events) {
  {
    std::lock_guard lock(mutex_);
    appended_ += events.size();
    for (auto& event : events) pending_.push_back(std::move(event));
  }
  wake_.notify_one();
}

bool EventLog::Flush(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // Fixed at the call: with 10 appended and 7 written it waits for 10, and events added meanwhile
  // do not prolong it. A count is enough because failed batches return to the front and are
  // written in order.
  const uint64_t target = appended_;
  // A disk that keeps refusing must not hang the caller.
  return written_.wait_for(lock, limit, [&] { return written_count_ >= target; });
}

// Setting a listener also asks Run for the events earlier runs left undelivered. Run calls a copy
// of the listener without the lock, so the old one may still get a call after this returns.
void EventLog::SetCommitListener(CommitListener listener) {
  {
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
    isBacklogWanted_ = static_cast<bool>(listener_);
  }
  wake_.notify_one();
}

void EventLog::MarkDelivered(int64_t row) {
  {
    std::lock_guard lock(mutex_);
    // The mark never moves back, and it stays at or below the last row of a backlog that was cut
    // off at its limit. If that row is 5000, delivering row 7001 still leaves the mark at 5000,
    // and the next run reads on from 5001.
    deliveredRow_ = std::max(deliveredRow_, std::min(row, deliveredCeiling_));
  }
  wake_.notify_one();
}

uint64_t EventLog::WrittenCount() const {
  std::lock_guard lock(mutex_);
  return written_count_;
}

uint64_t EventLog::FailedWrites() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void EventLog::ReportLockOnce() {
  // Open and the worker may both get here; the atomic exchange lets one of them post the warning.
  if (isLockReported_.exchange(true)) return;
  // The log is the main thread's; this may run on the worker.
  MainThreadQueue::Post([] {
    Log::Warning(
        "The analytics event log is locked by another program: this run's events wait in "
        "memory until it is free");
  });
}

// Each pass prepares the file if needed, hands over the backlog, then writes what is pending. The
// mutex is released around SQLite and listener calls, so Append does not wait for the disk and a
// listener may call MarkDelivered.
void EventLog::Run() {
  using Clock = std::chrono::steady_clock;
  std::optional<Clock::time_point> closeDeadline;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] {
      return stopping_ || !pending_.empty() || isBacklogWanted_ ||
             deliveredRow_ > storedDeliveredRow_;
    });
    // Set once, when the worker first sees stopping_; later passes keep the same deadline.
    if (stopping_ && !closeDeadline) closeDeadline = Clock::now() + kCloseDeadline;
    const bool isMarkDirty = deliveredRow_ > storedDeliveredRow_;
    if (pending_.empty() && !isMarkDirty && !isBacklogWanted_ && stopping_) return;
    lock.unlock();
    if (!isReady_) {
      const Preparation prepared = Prepare(db_);
      isReady_ = prepared.readiness == Readiness::Ready;
      if (prepared.readiness == Readiness::Busy) ReportLockOnce();
    }
    std::vector<AnalyticsEvent> backlog;
    lock.lock();
    // The request stays set while the file is not ready, and is cleared before the read so that a
    // listener set meanwhile can ask again.
    const bool isBacklogDue = isReady_ && isBacklogWanted_;
    isBacklogWanted_ = isBacklogWanted_ && !isBacklogDue;
    auto listener = listener_;
    lock.unlock();
    if (isBacklogDue) {
      // Read before this pass writes its own batch, so those events are not in it; the listener
      // gets them after their commit.
      backlog = ReadBacklog();
      if (listener && !backlog.empty()) listener(backlog);
    }
    lock.lock();
    std::vector<AnalyticsEvent> batch;
    batch.swap(pending_);
    const int64_t deliveredRow = deliveredRow_;
    const bool isWriteDue = !batch.empty() || deliveredRow > storedDeliveredRow_;
    lock.unlock();
    // A pass that had just a backlog to read succeeds without opening a transaction. One that
    // found the file not ready counts as failed, and its events are kept.
    const bool ok = isReady_ && (!isWriteDue || Write(batch, deliveredRow));
    lock.lock();
    if (!ok) {
      // Kept, in front of what came since, and tried again after a pause (or at the end).
      ++failed_;
      // With e1 and e2 in the failed batch and e3 added since, pending_ becomes e1, e2, e3.
      batch.insert(batch.end(), std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.end()));
      pending_.swap(batch);
      // Checked after a failed attempt, so closing tries to write at least once, however short the
      // deadline.
      if (closeDeadline && Clock::now() >= *closeDeadline) {
        lostAtClose_ = pending_.size();
        return;
      }
      // Has no predicate, so a notification ends the pause early, the destructor's included.
      wake_.wait_for(lock, kRetryPause);
      continue;
    }
    storedDeliveredRow_ = std::max(storedDeliveredRow_, deliveredRow);
    written_count_ += batch.size();
    // Fetched again, because it may have been replaced during the write.
    listener = listener_;
    lock.unlock();
    if (listener && !batch.empty()) listener(batch);
    lock.lock();
    written_.notify_all();
  }
}

// Returns true once the events and the mark are committed together; otherwise nothing of the batch
// is stored. Called by Run without mutex_; storedDeliveredRow_ can be read here because the worker
// itself is what changes it.
bool EventLog::Write(std::vector<AnalyticsEvent>& batch, int64_t deliveredRow) {
  // IMMEDIATE asks for the write lock now, so a lock held by another program shows before any row
  // is inserted.
  int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    if (IsBusy(code)) ReportLockOnce();
    return false;
  }
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_prepare_v2(db_,
                               "INSERT INTO events (session, time, name, params) VALUES (?,?,?,?)",
                               -1, &insert, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < batch.size(); ++i) {
    AnalyticsEvent& event = batch[i];
    sqlite3_bind_text(insert, 1, event.session.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, event.time);
    sqlite3_bind_text(insert, 3, event.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, event.params.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    // Belongs to the insert just made, as long as no other thread inserts through this connection.
    event.row = sqlite3_last_insert_rowid(db_);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (ok && deliveredRow > storedDeliveredRow_) {
    sqlite3_stmt* mark = nullptr;
    ok = sqlite3_prepare_v2(db_,
                            "UPDATE delivery SET delivered_up_to = MAX(delivered_up_to, ?) "
                            "WHERE id = 1",
                            -1, &mark, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_bind_int64(mark, 1, deliveredRow);
      ok = sqlite3_step(mark) == SQLITE_DONE;
    }
    sqlite3_finalize(mark);
  }
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // After a rollback these numbers name no stored row, and an id built from them could later match
  // another event.
  for (AnalyticsEvent& event : batch) event.row = 0;
  return false;
}

// Returns the oldest undelivered events first, at most kMaxBacklogEvents. It takes mutex_ itself,
// so the caller must not hold it.
std::vector<AnalyticsEvent> EventLog::ReadBacklog() {
  std::vector<AnalyticsEvent> events;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db_,
                         "SELECT id, session, time, name, params FROM events WHERE id > "
                         "(SELECT delivered_up_to FROM delivery WHERE id = 1) ORDER BY id LIMIT ?",
                         -1, &query, nullptr) == SQLITE_OK) {
    sqlite3_bind_int64(query, 1, static_cast<sqlite3_int64>(kMaxBacklogEvents));
    while (sqlite3_step(query) == SQLITE_ROW) {
      // The fields are name, params, session, time and row, while the query yields id, session,
      // time, name and params; the indices map one order to the other.
      events.push_back({Column(query, 3), Column(query, 4), Column(query, 1),
                        sqlite3_column_double(query, 2), sqlite3_column_int64(query, 0)});
    }
  }
  sqlite3_finalize(query);
  // A full list may mean that more rows follow. The ceiling is set before the listener sees these
  // events, so no delivery report can carry the mark past the rest.
  if (events.size() == kMaxBacklogEvents) {
    std::lock_guard lock(mutex_);
    deliveredCeiling_ = events.back().row;
  }
  return events;
}

// The inner query picks the newest `count` rows and the outer one puts them back in order: of rows
// 1 to 10, a count of 3 gives 8, 9, 10. SQLite takes a negative limit as no limit.
std::vector<AnalyticsEvent> EventLog::ReadLast(const std::filesystem::path& file, int count) {
  std::vector<AnalyticsEvent> events;
  sqlite3* db = OpenReadOnly(file);
  if (!db) return events;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT session, time, name, params, id FROM (SELECT * FROM events ORDER "
                         "BY id DESC LIMIT ?) ORDER BY id",
                         -1, &query, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(query, 1, count);
    while (sqlite3_step(query) == SQLITE_ROW) {
      events.push_back({Column(query, 2), Column(query, 3), Column(query, 0),
                        sqlite3_column_double(query, 1), sqlite3_column_int64(query, 4)});
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return events;
}

// Counts delivered and undelivered events alike, sorted by name. A file that cannot be opened
// gives an empty list, just as a log without events does.
std::vector<std::pair<std::string, int64_t>> EventLog::CountByName(const std::filesystem::path& file) {
  std::vector<std::pair<std::string, int64_t>> counts;
  sqlite3* db = OpenReadOnly(file);
  if (!db) return counts;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, COUNT(*) FROM events GROUP BY name ORDER BY name", -1,
                         &query, nullptr) == SQLITE_OK) {
    while (sqlite3_step(query) == SQLITE_ROW) {
      counts.emplace_back(Column(query, 0), sqlite3_column_int64(query, 1));
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return counts;
}

}  // namespace dz
