#include "platform/services/event_log.h"

#include <sqlite3.h>

#include <chrono>

#include "platform/storage/storage.h"

namespace dz {
namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT NOT "
    "NULL, time REAL NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);";

std::string Column(sqlite3_stmt* statement, int index) {
  const unsigned char* text = sqlite3_column_text(statement, index);
  return text ? reinterpret_cast<const char*>(text) : "";
}

sqlite3* OpenReadOnly(const std::filesystem::path& file) {
  if (files::SideFileProblem(file)) return nullptr;  // SQLite would wait on a FIFO there
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  return db;
}

}  // namespace

std::unique_ptr<EventLog> EventLog::Open(const std::filesystem::path& file, std::string* error) {
  if (std::optional<std::string> problem = files::SideFileProblem(file)) {
    if (error) *error = *problem;  // SQLite would wait on a FIFO there for ever
    return nullptr;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    if (error) *error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  return std::unique_ptr<EventLog>(new EventLog(db));
}

EventLog::EventLog(sqlite3* db) : db_(db) { worker_ = std::thread([this] { Run(); }); }

EventLog::~EventLog() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  worker_.join();
  sqlite3_close(db_);
}

void EventLog::Append(AnalyticsEvent event) {
  {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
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

void EventLog::Flush() {
  std::unique_lock lock(mutex_);
  const uint64_t target = appended_;
  // A disk that keeps refusing must not hang the caller: give up after a few retries.
  written_.wait_for(lock, std::chrono::seconds(5), [&] { return written_count_ >= target; });
}

void EventLog::SetCommitListener(std::function<void(const std::vector<AnalyticsEvent>&)> listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

uint64_t EventLog::WrittenCount() const {
  std::lock_guard lock(mutex_);
  return written_count_;
}

uint64_t EventLog::FailedWrites() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

void EventLog::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty() && stopping_) return;
    std::vector<AnalyticsEvent> batch;
    batch.swap(pending_);
    lock.unlock();
    const bool ok = Write(batch);
    lock.lock();
    if (!ok) {
      // Kept, in front of what came since, and tried again after a pause (or at the end).
      ++failed_;
      batch.insert(batch.end(), std::make_move_iterator(pending_.begin()),
                   std::make_move_iterator(pending_.end()));
      pending_.swap(batch);
      if (stopping_ && failed_ > 3) return;
      wake_.wait_for(lock, std::chrono::milliseconds(200));
      continue;
    }
    written_count_ += batch.size();
    auto listener = listener_;
    lock.unlock();
    if (listener) listener(batch);
    lock.lock();
    written_.notify_all();
  }
}

bool EventLog::Write(const std::vector<AnalyticsEvent>& batch) {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  sqlite3_stmt* insert = nullptr;
  bool ok = sqlite3_prepare_v2(db_,
                               "INSERT INTO events (session, time, name, params) VALUES (?,?,?,?)",
                               -1, &insert, nullptr) == SQLITE_OK;
  for (size_t i = 0; ok && i < batch.size(); ++i) {
    const AnalyticsEvent& event = batch[i];
    sqlite3_bind_text(insert, 1, event.session.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, event.time);
    sqlite3_bind_text(insert, 3, event.name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, event.params.c_str(), -1, SQLITE_TRANSIENT);
    ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

std::vector<AnalyticsEvent> EventLog::ReadLast(const std::filesystem::path& file, int count) {
  std::vector<AnalyticsEvent> events;
  sqlite3* db = OpenReadOnly(file);
  if (!db) return events;
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT session, time, name, params FROM (SELECT * FROM events ORDER BY "
                         "id DESC LIMIT ?) ORDER BY id",
                         -1, &query, nullptr) == SQLITE_OK) {
    sqlite3_bind_int(query, 1, count);
    while (sqlite3_step(query) == SQLITE_ROW) {
      events.push_back({Column(query, 2), Column(query, 3), Column(query, 0),
                        sqlite3_column_double(query, 1)});
    }
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  return events;
}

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
