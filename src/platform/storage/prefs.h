// The preference store: the game's small persistent values (cash, choices, unlocks, flags)
// under case-sensitive text keys, each holding one 32-bit int, float or string.
//
// PrefsStore is one store backed by an SQLite file; Prefs is the static facade the game
// calls everywhere, forwarding to the store the engine attached.
//
// Reads come from memory (the whole file is read at Open). Set and Delete change memory
// only; Save() writes every change since the last save in one SQLite transaction. The file
// uses a write-ahead log ("-wal" and "-shm" beside it; journal_mode=WAL, synchronous=FULL):
// another program may read the store at any time (the `sqlite3` shell) without blocking a
// save or being blocked by one, and a crash during a save leaves the last completed save, so
// the file holds either the old or the new values, never a mix. The store keeps its SQLite
// connection open from its first save; destroying the store does not save it, and closes
// the connection, which folds the log back into the file when no other program has it open.
// A store written with the older rollback journal ("-journal") is read as it is and switched
// over by its next save.
//
// Layout of the file: one table `prefs(key TEXT PRIMARY KEY, kind INTEGER, value, crc
// INTEGER)` with kind 0 = int (value INTEGER), 1 = float (value REAL, holding the float
// exactly; NULL for NaN), 2 = string (value TEXT) and crc = PrefsRowCheck of the row
// (prefs_row_check.h); PRAGMA user_version = 2. A file of layout 1 (the same table without
// `crc`) keeps its values and is rewritten in layout 2 when it is opened.
//
// All calls come from the main thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace dz {

class PrefsStore {
 public:
  // Reads the store at `file`; never returns null. A missing file gives an empty store and
  // is not created until the first Save() with changes. A file that cannot be read or is
  // not a store of this layout (garbage, another layout, truncated) is moved aside to
  // "<file>.corrupt", replacing an older copy, and the store starts empty and saves to
  // `file`. When the file cannot be moved aside, is kept to itself by another program (not
  // a mere reader or writer: see Save) or cannot be inspected, or is beyond any store's size
  // (16 MiB), the store starts empty and stays in memory only: Save() writes nothing, so the
  // file is not lost. A folder at `file` is left
  // alone and every Save() fails until it is gone. When the folder (or the file) cannot be
  // written, the file is read as it is and the store stays in memory only. A store whose
  // rows are sound but some fail their check is moved aside the same way, keeps the rows
  // that pass it and writes them to a fresh `file` at once. Each of these cases logs one
  // error line.
  static std::unique_ptr<PrefsStore> Open(std::filesystem::path file);

  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  // A getter returns `defaultValue` when the key is missing or holds another type.
  // A setter replaces the key's value and type.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last successful save in one transaction; true when the
  // file now matches memory (also when nothing changed, which does not touch the disk).
  // On failure (another program writing to the file, a full disk) keeps the changes pending
  // for the next Save() and returns false, logging one error for a spell of failures. Waits
  // a millisecond at most for a busy file: the game saves on the main thread. Always false
  // for a store in memory only.
  bool Save();
  // Save() waiting up to `maxWait` for a busy file: for the last save of a run.
  bool SaveWaiting(std::chrono::milliseconds maxWait);

  const std::filesystem::path& File() const { return file_; }
  bool IsMemoryOnly() const { return isMemoryOnly_; }
  bool HasUnsavedChanges() const { return isRewritePending_ || !changedKeys_.empty(); }
  // The last save failed and its changes are pending.
  bool IsSaveRefused() const { return refusedSaves_ > 0; }

  // One stored value; the variant index is the `kind` column of the file.
  using Value = std::variant<int, float, std::string>;
  using ValueMap = std::map<std::string, Value, std::less<>>;

 private:
  explicit PrefsStore(std::filesystem::path file);
  void Put(std::string_view key, Value value);
  void KeepDamagedFileAside(int damagedRows, const std::vector<std::string>& keys);
  // One save of the pending changes, as SaveWaiting describes it.
  bool SaveOnce(std::chrono::milliseconds maxWait);
  // Makes connection_ ready for a save; why not when it cannot.
  std::optional<std::string> Connect();

  std::filesystem::path file_;
  ValueMap values_;
  std::set<std::string, std::less<>> changedKeys_;  // set or deleted since the last save
  // The next save writes the table afresh: after DeleteAll(), or for a file to rewrite.
  bool isRewritePending_ = false;
  bool isMemoryOnly_ = false;
  struct Connection;
  std::unique_ptr<Connection> connection_;  // from the first save on
  int refusedSaves_ = 0;                    // failed saves since the last one that succeeded
};

// The global preference API. With no store attached it behaves as an empty store that
// forgets writes (Save() returns false), and logs one warning until the next Attach/Detach.
class Prefs {
 public:
  // `store` is not owned and must stay valid until Detach() or the next Attach().
  // Attach(nullptr) is Detach().
  static void Attach(PrefsStore* store);
  static void Detach();
  static bool IsAttached();

  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  static float GetFloat(std::string_view key, float defaultValue = 0.f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace dz
