#include "platform/storage/prefs.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "platform/foundation/log.h"
#include "platform/storage/prefs_row_check.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

static_assert(sizeof(int) == 4, "preference ints are 32-bit");

// Layout 2 gives every row its check; layout 1 (no check) is read and rewritten once.
constexpr int kSchemaVersion = 2;
constexpr int kUncheckedSchemaVersion = 1;
// How long opening the store at start-up waits for another program that holds the file.
constexpr std::chrono::milliseconds kOpenBusyWait{200};
// How long Save() waits for another program writing to the file: the game saves on the
// main thread, so a busy file refuses the save almost at once (it stays pending).
constexpr std::chrono::milliseconds kSaveBusyWait{1};
constexpr const char* kCorruptSuffix = ".corrupt";
// The store holds a few hundred small values; SQLite reads a file of any size, so a file far
// beyond that is refused before it is opened (and kept: it is not ours to judge).
constexpr std::uintmax_t kMaxStoreBytes = 16 * 1024 * 1024;
constexpr const char* kCreateTableSql =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value,"
    " crc INTEGER NOT NULL,"  // PrefsRowCheck of the row
    " CHECK ((kind = 0 AND typeof(value) = 'integer'"
    "         AND value BETWEEN -2147483648 AND 2147483647)"
    "     OR (kind = 1 AND typeof(value) IN ('real', 'null'))"
    "     OR (kind = 2 AND typeof(value) = 'text'))"
    ") WITHOUT ROWID";

enum class ValueKind { Int = 0, Float = 1, String = 2 };

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct SqlFailure {
  int code = SQLITE_ERROR;
  std::string text;
};

SqlFailure FailureOf(sqlite3* db, int code) {
  const char* text = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return {code, text != nullptr ? text : "unknown error"};
}

// A failure that says nothing about the file's content: another program holds it, or the
// machine is short of memory, or it cannot be written back to (a hot journal that cannot be
// rolled back). The file is left alone.
bool IsFileUnavailable(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
      return true;
    default:
      return false;
  }
}

// `name` is a path, or a "file:" URI when `flags` hold SQLITE_OPEN_URI.
std::optional<SqlFailure> OpenDatabase(const std::string& name, int flags,
                                       std::chrono::milliseconds busyWait, Database& db) {
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  db.reset(raw);  // sqlite3_open_v2 hands out a handle even when it fails
  if (code != SQLITE_OK) return FailureOf(db.get(), code);
  sqlite3_extended_result_codes(db.get(), 1);
  sqlite3_busy_timeout(db.get(), static_cast<int>(busyWait.count()));
  return std::nullopt;
}

// The store's file as a URI that SQLite reads without writing anything beside it (no
// write-ahead log or its index): for a folder the game cannot write to. Changes another
// program makes meanwhile are not seen, nor a save a killed run left in the log (it stays
// there for a run that can write), which is no matter for one read at start-up.
std::string ImmutableUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (char c : file.string()) {
    const bool isPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || std::strchr("/-._~", c) != nullptr;
    if (isPlain) {
      uri += static_cast<char>(c);
    } else {
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return uri + "?immutable=1";
}

// Why nothing can be written beside `file` (its folder refuses new files, or the file
// itself refuses writing), or empty when it can, as far as can be told now. A folder that is
// not there yet is no refusal: saving creates nothing then, and says why when it fails.
std::string WriteRefusal(const std::filesystem::path& file) {
  const std::filesystem::path folder =
      file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  auto refusal = [](const std::filesystem::path& path, int mode) -> std::string {
    if (::access(path.c_str(), mode) == 0 || errno == ENOENT || errno == ENOTDIR) return {};
    return std::strerror(errno);
  };
  std::string reason = refusal(folder, W_OK | X_OK);
  if (reason.empty()) reason = refusal(file, W_OK);
  return reason;
}

std::optional<SqlFailure> Prepare(sqlite3* db, const char* sql, Statement& statement) {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  statement.reset(raw);
  if (code != SQLITE_OK) return FailureOf(db, code);
  return std::nullopt;
}

std::optional<SqlFailure> Execute(sqlite3* db, const char* sql) {
  int code = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return FailureOf(db, code);
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs a statement that yields one row and returns its first column as an integer.
std::optional<SqlFailure> QueryInteger(sqlite3* db, const char* sql, int64_t& result) {
  Statement statement;
  if (auto failure = Prepare(db, sql, statement)) return failure;
  int code = sqlite3_step(statement.get());
  if (code != SQLITE_ROW) return FailureOf(db, code);
  result = sqlite3_column_int64(statement.get(), 0);
  return std::nullopt;
}

enum class LoadOutcome { Loaded, Unavailable, Invalid };

struct LoadResult {
  LoadOutcome outcome = LoadOutcome::Loaded;
  std::string reason;  // why it was not loaded
  PrefsStore::ValueMap values;
  int skippedRows = 0;       // layout 1: rows whose kind and value disagree
  bool isUnchecked = false;  // layout 1: the rows carry no check yet
  // Layout 2: rows whose check, kind or value disagree; not in `values`.
  int damagedRows = 0;
  std::vector<std::string> damagedKeys;  // the first few, as read (maybe damaged themselves)
};

LoadResult Fail(const SqlFailure& failure) {
  LoadResult result;
  result.outcome =
      IsFileUnavailable(failure.code) ? LoadOutcome::Unavailable : LoadOutcome::Invalid;
  result.reason = failure.text;
  return result;
}

LoadResult Invalid(std::string reason) {
  LoadResult result;
  result.outcome = LoadOutcome::Invalid;
  result.reason = std::move(reason);
  return result;
}

// Writes the row's value into `out`; false when kind and value disagree. (An out
// parameter rather than optional<variant>: g++ 12 warns falsely about the latter.)
bool RowValue(sqlite3_stmt* row, PrefsStore::Value& out) {
  int64_t kind = sqlite3_column_int64(row, 1);
  int type = sqlite3_column_type(row, 2);
  if (kind == static_cast<int64_t>(ValueKind::Int) && type == SQLITE_INTEGER) {
    int64_t value = sqlite3_column_int64(row, 2);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
      return false;
    out.emplace<0>(static_cast<int>(value));
    return true;
  }
  if (kind == static_cast<int64_t>(ValueKind::Float) && type == SQLITE_FLOAT) {
    out.emplace<1>(static_cast<float>(sqlite3_column_double(row, 2)));
    return true;
  }
  if (kind == static_cast<int64_t>(ValueKind::Float) && type == SQLITE_NULL) {
    // SQLite keeps no NaN; a NaN float is saved as NULL.
    out.emplace<1>(std::numeric_limits<float>::quiet_NaN());
    return true;
  }
  if (kind == static_cast<int64_t>(ValueKind::String) && type == SQLITE_TEXT) {
    out.emplace<2>(ColumnText(row, 2));
    return true;
  }
  return false;
}

// A key as it can be shown in a log line: a damaged key may hold any byte.
std::string Printable(std::string_view key) {
  std::string shown;
  for (unsigned char c : key) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      shown += fmt::format("\\x{:02x}", c);
    }
  }
  return shown;
}

// Reads the rows of a store of layout `version`. A row of layout 2 whose check, kind or value
// disagree is counted as damaged and left out.
std::optional<SqlFailure> ReadRows(sqlite3* db, int64_t version, LoadResult& result) {
  constexpr size_t kDamagedKeysShown = 5;
  const bool isChecked = version == kSchemaVersion;
  Statement rows;
  if (auto failure = Prepare(db,
                             isChecked ? "SELECT key, kind, value, crc FROM prefs"
                                       : "SELECT key, kind, value FROM prefs",
                             rows)) {
    return failure;
  }
  while (true) {
    int code = sqlite3_step(rows.get());
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) return FailureOf(db, code);
    const bool isTextKey = sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT;
    std::string key = ColumnText(rows.get(), 0);
    PrefsStore::Value value;
    const bool isValue = isTextKey && RowValue(rows.get(), value);
    if (!isChecked) {
      if (!isValue) {
        ++result.skippedRows;
        continue;
      }
    } else if (!isValue || sqlite3_column_type(rows.get(), 3) != SQLITE_INTEGER ||
               sqlite3_column_int64(rows.get(), 3) != PrefsRowCheck(key, value)) {
      ++result.damagedRows;
      if (result.damagedKeys.size() < kDamagedKeysShown)
        result.damagedKeys.push_back(Printable(key));
      continue;
    }
    result.values.insert_or_assign(std::move(key), std::move(value));
  }
}

// `isReadOnly`: the folder cannot be written, so the file is read as it is, without rolling
// back a crashed save's journal or reading its write-ahead log.
LoadResult LoadStore(const std::filesystem::path& file, bool isReadOnly) {
  // Else read-write, so that a journal left by a crash mid-save can be rolled back and the
  // log's saves are read; no create.
  // Unavailable, not damage: SQLite would wait on a FIFO there for ever.
  if (auto problem = files::SideFileProblem(file)) return Fail(SqlFailure{SQLITE_READONLY, *problem});
  Database db;
  if (auto failure = isReadOnly
                         ? OpenDatabase(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                        kOpenBusyWait, db)
                         : OpenDatabase(file.string(), SQLITE_OPEN_READWRITE, kOpenBusyWait, db)) {
    return Fail(*failure);
  }

  // The whole file, including the key index: a truncated or overwritten page shows here.
  // integrity_check rather than quick_check: only it compares the index with the rows, and a
  // store whose index disagrees is damaged further by the next save.
  {
    Statement check;
    if (auto failure = Prepare(db.get(), "PRAGMA integrity_check(1)", check)) return Fail(*failure);
    int code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return Fail(FailureOf(db.get(), code));
    std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return Invalid(verdict);
  }

  // A database without any objects is what a crash during the very first save leaves.
  int64_t objectCount = 0;
  if (auto failure = QueryInteger(db.get(), "SELECT count(*) FROM sqlite_master", objectCount)) {
    return Fail(*failure);
  }
  if (objectCount == 0) return {};

  int64_t version = 0;
  if (auto failure = QueryInteger(db.get(), "PRAGMA user_version", version)) return Fail(*failure);
  if (version != kSchemaVersion && version != kUncheckedSchemaVersion) {
    return Invalid(fmt::format("not a preference store (layout version {})", version));
  }

  LoadResult result;
  result.isUnchecked = version == kUncheckedSchemaVersion;
  if (auto failure = ReadRows(db.get(), version, result)) {
    if (IsFileUnavailable(failure->code)) return Fail(*failure);
    return Invalid(fmt::format("not a preference store ({})", failure->text));
  }
  return result;
}

std::optional<SqlFailure> BindText(sqlite3* db, sqlite3_stmt* statement, int index,
                                   std::string_view text) {
  int code = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
  if (code != SQLITE_OK) return FailureOf(db, code);
  return std::nullopt;
}

// Binds the kind, value and check of a row (parameters 2, 3 and 4; the key is 1).
std::optional<SqlFailure> BindValue(sqlite3* db, sqlite3_stmt* statement, std::string_view key,
                                    const PrefsStore::Value& value) {
  int code = sqlite3_bind_int(statement, 2, static_cast<int>(value.index()));
  if (code == SQLITE_OK) code = sqlite3_bind_int64(statement, 4, PrefsRowCheck(key, value));
  if (code != SQLITE_OK) return FailureOf(db, code);
  if (const int* number = std::get_if<0>(&value)) {
    code = sqlite3_bind_int(statement, 3, *number);
  } else if (const float* real = std::get_if<1>(&value)) {
    // Every float is exactly a double, so the round trip keeps its bits.
    code = sqlite3_bind_double(statement, 3, static_cast<double>(*real));
  } else {
    return BindText(db, statement, 3, std::get<2>(value));
  }
  if (code != SQLITE_OK) return FailureOf(db, code);
  return std::nullopt;
}

std::optional<SqlFailure> StepToEnd(sqlite3* db, sqlite3_stmt* statement) {
  int code = sqlite3_step(statement);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  if (code != SQLITE_DONE) return FailureOf(db, code);
  return std::nullopt;
}

// What one save writes: the changed keys, or with `isRewrite` the whole table afresh (after
// DeleteAll, and once for a store of layout 1).
struct Changes {
  const PrefsStore::ValueMap& values;
  const std::set<std::string, std::less<>>& changedKeys;
  bool isRewrite = false;
};

// The statements of one save; run inside its transaction.
std::optional<SqlFailure> WriteChanges(sqlite3* db, const Changes& changes) {
  if (changes.isRewrite) {
    if (auto failure = Execute(db, "DROP TABLE IF EXISTS prefs")) return failure;
  }
  if (auto failure = Execute(db, kCreateTableSql)) return failure;
  if (auto failure = Execute(db, fmt::format("PRAGMA user_version = {}", kSchemaVersion).c_str())) {
    return failure;
  }
  Statement upsert;
  Statement erase;
  if (auto failure = Prepare(
          db, "INSERT OR REPLACE INTO prefs (key, kind, value, crc) VALUES (?1, ?2, ?3, ?4)",
          upsert)) {
    return failure;
  }
  if (auto failure = Prepare(db, "DELETE FROM prefs WHERE key = ?1", erase)) return failure;
  auto write = [&](const std::string& key) -> std::optional<SqlFailure> {
    auto found = changes.values.find(key);
    sqlite3_stmt* statement = found != changes.values.end() ? upsert.get() : erase.get();
    if (auto failure = BindText(db, statement, 1, key)) return failure;
    if (found != changes.values.end()) {
      if (auto failure = BindValue(db, statement, key, found->second)) return failure;
    }
    return StepToEnd(db, statement);
  };
  if (changes.isRewrite) {
    for (const auto& [key, value] : changes.values) {
      if (auto failure = write(key)) return failure;
    }
  } else {
    for (const std::string& key : changes.changedKeys) {
      if (auto failure = write(key)) return failure;
    }
  }
  return std::nullopt;
}

// Opens the store for saving, with a write-ahead log so that a program reading the store
// never blocks a save nor is blocked by one.
std::optional<SqlFailure> OpenForSave(const std::filesystem::path& file, Database& db) {
  if (auto problem = files::SideFileProblem(file)) return SqlFailure{SQLITE_READONLY, *problem};
  if (auto failure = OpenDatabase(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                  kSaveBusyWait, db)) {
    return failure;
  }
  // Switching a store of the old rollback journal over needs the file to itself for a moment;
  // while another program reads it the save goes through the old journal, and a later one
  // switches.
  Execute(db.get(), "PRAGMA journal_mode = WAL");
  return Execute(db.get(), "PRAGMA synchronous = FULL");
}

std::optional<SqlFailure> SaveChanges(sqlite3* db, const Changes& changes,
                                      std::chrono::milliseconds busyWait) {
  sqlite3_busy_timeout(db, static_cast<int>(busyWait.count()));
  // IMMEDIATE takes the write lock now, so a busy file fails before any work is done.
  if (auto failure = Execute(db, "BEGIN IMMEDIATE")) return failure;
  std::optional<SqlFailure> failure = WriteChanges(db, changes);
  if (!failure) failure = Execute(db, "COMMIT");
  if (failure) Execute(db, "ROLLBACK");  // a failed COMMIT can leave it open
  return failure;
}

// Which file is at `path` now; nullopt when there is none.
std::optional<std::pair<dev_t, ino_t>> FileAt(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::make_pair(info.st_dev, info.st_ino);
}

bool IsSameValue(const PrefsStore::Value& a, const PrefsStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* real = std::get_if<1>(&a)) {
    // By bits: 0 and -0 differ, and a NaN equals the same NaN.
    return std::bit_cast<uint32_t>(*real) == std::bit_cast<uint32_t>(std::get<1>(b));
  }
  return a == b;
}

}  // namespace

// The store's connection, kept open from its first save: while it is open, another
// program's connection to the store is never the last one to close, so it never folds the
// log back into the file on closing, which would hold the whole file for a moment and refuse
// a save. Closing it when the store goes folds the log in: the file alone holds every save.
struct PrefsStore::Connection {
  Database db;
  std::pair<dev_t, ino_t> file;  // the file it opened
};

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {}
PrefsStore::~PrefsStore() {
  // The log is folded in without holding the file first, so that closing, which holds it
  // to remove the log, takes a moment only.
  if (connection_) Execute(connection_->db.get(), "PRAGMA wal_checkpoint(PASSIVE)");
}

std::optional<std::string> PrefsStore::Connect() {
  const std::optional<std::pair<dev_t, ino_t>> current = FileAt(file_);
  if (connection_ && current == connection_->file) return std::nullopt;
  // The file the connection wrote to was removed or replaced behind the store's back: the
  // new one gets every value, not only the changes.
  if (connection_) isRewritePending_ = true;
  connection_.reset();
  auto opened = std::make_unique<Connection>();
  if (auto failure = OpenForSave(file_, opened->db)) return failure->text;
  const std::optional<std::pair<dev_t, ino_t>> created = FileAt(file_);
  if (!created) return std::string("the file vanished as it was opened");
  opened->file = *created;
  connection_ = std::move(opened);
  return std::nullopt;
}

std::unique_ptr<PrefsStore> PrefsStore::Open(std::filesystem::path file) {
  std::unique_ptr<PrefsStore> store(new PrefsStore(std::move(file)));
  const std::string name = store->file_.string();
  // Said now, at start-up, rather than at every save: nothing of this run can be kept.
  const std::string writeRefusal = WriteRefusal(store->file_);
  auto refuseWriting = [&] {
    store->isMemoryOnly_ = true;
    Log::Error(
        fmt::format("Preferences file '{}' cannot be written ({}); nothing will be saved this run",
                    name, writeRefusal));
  };

  if (auto problem = files::SideFileProblem(store->file_)) {
    Log::Error(
        fmt::format("Preferences file '{}' cannot be used ({}); starting with empty "
                    "preferences in memory only, nothing will be saved this run",
                    name, *problem));
    store->isMemoryOnly_ = true;
    return store;
  }
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(store->file_, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    if (!writeRefusal.empty()) refuseWriting();
    return store;
  }
  if (error) {
    Log::Error(
        fmt::format("Preferences file '{}' cannot be inspected ({}); starting with empty "
                    "preferences in memory only, nothing will be saved this run",
                    name, error.message()));
    store->isMemoryOnly_ = true;
    return store;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    // Not ours to move: a folder or device in the way. Saving retries and fails loudly.
    Log::Error(
        fmt::format("Preferences file '{}' is not a regular file; starting with empty "
                    "preferences, saving will fail until it is removed",
                    name));
    return store;
  }

  const std::uintmax_t size = std::filesystem::file_size(store->file_, error);
  if (error || size > kMaxStoreBytes) {
    Log::Error(fmt::format(
        "Preferences file '{}' {}; starting with empty preferences in memory only, "
        "nothing will be saved this run",
        name,
        error ? "cannot be inspected (" + error.message() + ")"
              : fmt::format("is too large ({} bytes, at most {})", size, kMaxStoreBytes)));
    store->isMemoryOnly_ = true;
    return store;
  }

  LoadResult loaded = LoadStore(store->file_, !writeRefusal.empty());
  switch (loaded.outcome) {
    case LoadOutcome::Loaded:
      store->values_ = std::move(loaded.values);
      if (loaded.skippedRows > 0) {
        Log::Warning(fmt::format("Preferences file '{}': ignored {} entries of unknown type", name,
                                 loaded.skippedRows));
      }
      if (loaded.damagedRows > 0) {
        // In a folder that cannot be written the file stays and so does the store, in memory.
        store->KeepDamagedFileAside(loaded.damagedRows, loaded.damagedKeys);
      } else if (!writeRefusal.empty()) {
        refuseWriting();
      } else if (loaded.isUnchecked) {
        // Written before rows carried their check: rewritten once, with the checks.
        store->isRewritePending_ = true;
        store->Save();
      }
      break;
    case LoadOutcome::Unavailable:
      store->isMemoryOnly_ = true;
      Log::Error(
          fmt::format("Preferences file '{}' cannot be read now ({}); starting with empty "
                      "preferences in memory only, nothing will be saved this run",
                      name, loaded.reason));
      break;
    case LoadOutcome::Invalid:
      if (files::MoveStoreAside(store->file_, kCorruptSuffix)) {
        Log::Error(
            fmt::format("Preferences file '{}' is damaged or not a preference store ({}); "
                        "kept it as '{}{}' and started with empty preferences",
                        name, loaded.reason, name, kCorruptSuffix));
      } else {
        store->isMemoryOnly_ = true;
        Log::Error(
            fmt::format("Preferences file '{}' is damaged or not a preference store ({}) "
                        "and could not be moved aside; starting with empty preferences "
                        "in memory only, nothing will be saved this run",
                        name, loaded.reason));
      }
      break;
  }
  return store;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const int* value = std::get_if<0>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return defaultValue;
  const float* value = std::get_if<1>(&found->second);
  return value != nullptr ? *value : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto found = values_.find(key);
  if (found == values_.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<2>(&found->second);
  return value != nullptr ? *value : std::string(defaultValue);
}

void PrefsStore::SetInt(std::string_view key, int value) {
  Put(key, Value(std::in_place_index<0>, value));
}

void PrefsStore::SetFloat(std::string_view key, float value) {
  Put(key, Value(std::in_place_index<1>, value));
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  Put(key, Value(std::in_place_index<2>, std::string(value)));
}

void PrefsStore::Put(std::string_view key, Value value) {
  auto found = values_.find(key);
  if (found != values_.end()) {
    if (IsSameValue(found->second, value)) return;  // not a change: Save() stays a no-op
    found->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  changedKeys_.emplace(key);
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  auto found = values_.find(key);
  if (found == values_.end()) return;
  values_.erase(found);
  changedKeys_.emplace(key);
}

void PrefsStore::DeleteAll() {
  values_.clear();
  changedKeys_.clear();
  isRewritePending_ = true;
}

void PrefsStore::KeepDamagedFileAside(int damagedRows, const std::vector<std::string>& keys) {
  std::string shownKeys;
  for (const std::string& key : keys) shownKeys += (shownKeys.empty() ? "\"" : ", \"") + key + "\"";
  if (static_cast<size_t>(damagedRows) > keys.size()) shownKeys += ", ...";
  const std::string name = file_.string();
  if (!files::MoveStoreAside(file_, kCorruptSuffix)) {
    isMemoryOnly_ = true;
    Log::Error(fmt::format(
        "Preferences file '{}' has {} damaged entries ({}) and could not be moved aside; "
        "the other {} entries are used in memory only, nothing will be saved this run",
        name, damagedRows, shownKeys, values_.size()));
    return;
  }
  Log::Error(fmt::format(
      "Preferences file '{}' has {} damaged entries ({}), which start from their defaults; "
      "kept the file as '{}{}' and kept the other {} entries",
      name, damagedRows, shownKeys, name, kCorruptSuffix, values_.size()));
  // The sound entries go into a fresh file at once: they are nowhere else but the copy aside.
  isRewritePending_ = true;
  Save();
}

bool PrefsStore::Save() { return SaveWaiting(kSaveBusyWait); }

// A rewrite replaces the whole table in the file it finds. A file damaged in a way that the
// opening checks do not show can take that and still not read back: the save would say it
// kept what it lost. So a rewrite is read back, and when it does not read, the file goes
// aside and the preferences are written into a fresh one.
bool PrefsStore::SaveWaiting(std::chrono::milliseconds maxWait) {
  const bool isRewrite = isRewritePending_;
  auto readsBack = [this] { return LoadStore(file_, false).outcome == LoadOutcome::Loaded; };
  if (!SaveOnce(maxWait)) return false;
  if (!isRewrite || readsBack()) return true;
  connection_.reset();
  const std::string name = file_.string();
  if (!files::MoveStoreAside(file_, kCorruptSuffix)) {
    Log::Error(fmt::format("Preferences file '{}' does not read back after a save and could not "
                           "be moved aside; the preferences are kept in memory and saved by a "
                           "later save",
                           name));
    isRewritePending_ = true;
    return false;
  }
  Log::Error(fmt::format("Preferences file '{}' does not read back after a save; kept it as "
                         "'{}{}' and wrote the preferences into a fresh file",
                         name, name, kCorruptSuffix));
  isRewritePending_ = true;
  return SaveOnce(maxWait) && readsBack();
}

bool PrefsStore::SaveOnce(std::chrono::milliseconds maxWait) {
  if (!HasUnsavedChanges()) return true;
  if (isMemoryOnly_) return false;  // logged once at Open
  std::optional<std::string> failure = Connect();
  if (!failure) {
    if (auto refused = SaveChanges(connection_->db.get(),
                                   {values_, changedKeys_, isRewritePending_}, maxWait)) {
      failure = refused->text;
    }
  }
  if (failure) {
    connection_.reset();  // the next save starts afresh, whatever went wrong
    // Once per spell of refusals: a busy file refuses every save until it is free.
    if (refusedSaves_ == 0) {
      Log::Error(fmt::format(
          "Could not save preferences to '{}' ({}); the changes stay pending and are saved "
          "by a later save",
          file_.string(), *failure));
    }
    ++refusedSaves_;
    return false;
  }
  if (refusedSaves_ > 0) {
    Log::Message(fmt::format("Saved the preferences to '{}' after {} refused saves", file_.string(),
                             refusedSaves_));
  }
  refusedSaves_ = 0;
  changedKeys_.clear();
  isRewritePending_ = false;
  return true;
}

namespace {

struct FacadeState {
  PrefsStore* store = nullptr;
  bool isWarned = false;
};

FacadeState& Facade() {
  static FacadeState state;
  return state;
}

// The attached store, or nullptr after warning (once) that values are not kept.
PrefsStore* AttachedStore() {
  FacadeState& state = Facade();
  if (state.store == nullptr && !state.isWarned) {
    state.isWarned = true;
    Log::Warning("Preferences used with no store attached; values are not kept");
  }
  return state.store;
}

}  // namespace

void Prefs::Attach(PrefsStore* store) {
  Facade().store = store;
  Facade().isWarned = false;
}

void Prefs::Detach() { Attach(nullptr); }
bool Prefs::IsAttached() { return Facade().store != nullptr; }

int Prefs::GetInt(std::string_view key, int defaultValue) {
  PrefsStore* store = AttachedStore();
  return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

void Prefs::SetInt(std::string_view key, int value) {
  if (PrefsStore* store = AttachedStore()) store->SetInt(key, value);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  PrefsStore* store = AttachedStore();
  return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

void Prefs::SetFloat(std::string_view key, float value) {
  if (PrefsStore* store = AttachedStore()) store->SetFloat(key, value);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  PrefsStore* store = AttachedStore();
  return store != nullptr ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  if (PrefsStore* store = AttachedStore()) store->SetString(key, value);
}

bool Prefs::HasKey(std::string_view key) {
  PrefsStore* store = AttachedStore();
  return store != nullptr && store->HasKey(key);
}

void Prefs::DeleteKey(std::string_view key) {
  if (PrefsStore* store = AttachedStore()) store->DeleteKey(key);
}

void Prefs::DeleteAll() {
  if (PrefsStore* store = AttachedStore()) store->DeleteAll();
}

bool Prefs::Save() {
  PrefsStore* store = AttachedStore();
  return store != nullptr && store->Save();
}

}  // namespace dz
