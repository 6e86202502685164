/*
 * Drives a preference store through full lives on a real file: set values, save, destroy the
 * store, open another on the same path and compare. Around that loop the tests put damaged files,
 * foreign databases, half-written saves, locks and FIFOs in the store's place, then check what it
 * logs, what it keeps aside and whether it still agrees to save. A log capture has to exist before
 * the open or save it judges. The last tests repeat the basics through the static front, which
 * works on whichever store is attached to it at the moment.
 */
#include "platform/storage/prefs.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include "support/temp_folder.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

namespace fs = std::filesystem;
using Value = PrefsStore::Value;

using test::TempFolder;

// The comparison adds 1 for an error and 0 for anything else, so warnings do not count here,
// unlike in HasWarningsOrErrors().
int ErrorCount(const LogCapture& log) {
  int count = 0;
  for (const LogRecord& record : log.Records()) count += record.level == LogLevel::Error;
  return count;
}

bool HasWarningsOrErrors(const LogCapture& log) {
  for (const LogRecord& record : log.Records()) {
    if (record.level != LogLevel::Message) return true;
  }
  return false;
}

// Picks the setter from the alternative the variant holds: 0 is int, 1 is float, and the default
// branch takes the string at 2. Reordering the types in PrefsStore::Value would break this switch
// and the index checks in ExpectHolds().
void Set(PrefsStore& store, const std::string& key, const Value& value) {
  switch (value.index()) {
    case 0:
      store.SetInt(key, std::get<0>(value));
      break;
    case 1:
      store.SetFloat(key, std::get<1>(value));
      break;
    default:
      store.SetString(key, std::get<2>(value));
      break;
  }
}

// The value must read back as its own type, bit for bit, and as the default as the others.
void ExpectHolds(const PrefsStore& store, const std::string& key, const Value& value) {
  // The ASSERT below leaves only this helper, and many keys pass through it, so the trace is what
  // tells which key failed.
  SCOPED_TRACE("key \"" + key + "\"");
  ASSERT_TRUE(store.HasKey(key));
  // None of the values the tests pass in equals these defaults, so a default coming back cannot be
  // mistaken for a stored value.
  constexpr int kIntDefault = 12345;
  constexpr float kFloatDefault = 6.5f;
  const std::string kStringDefault = "default";
  if (value.index() == 0) {
    EXPECT_EQ(store.GetInt(key, kIntDefault), std::get<0>(value));
  } else {
    EXPECT_EQ(store.GetInt(key, kIntDefault), kIntDefault);
  }
  if (value.index() == 1) {
    // Compared as bits because 0.f == -0.f is true: a store that lost the sign of "negative zero"
    // would pass a plain comparison.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(key, kFloatDefault)),
              std::bit_cast<uint32_t>(std::get<1>(value)));
  } else {
    EXPECT_EQ(store.GetFloat(key, kFloatDefault), kFloatDefault);
  }
  if (value.index() == 2) {
    EXPECT_EQ(store.GetString(key, kStringDefault), std::get<2>(value));
  } else {
    EXPECT_EQ(store.GetString(key, kStringDefault), kStringDefault);
  }
}

struct Entry {
  std::string key;
  Value value;
};

// Boundary values of every type under keys that break string-built SQL.
std::vector<Entry> AwkwardEntries() {
  using Limits = std::numeric_limits<float>;
  // Strings with a zero byte inside need their length spelled out. "key\0with zero" is 3 + 1 + 9 =
  // 13 bytes; built from the bare literal it would end at "key" and test nothing special.
  return {
      {"PlayerCash", 0},
      {"max int", std::numeric_limits<int>::max()},
      {"min int", std::numeric_limits<int>::min()},
      {"minus one", -1},
      {"zero float", 0.f},
      {"negative zero", -0.f},
      {"a tenth", 0.1f},
      {"smallest subnormal", Limits::denorm_min()},
      {"largest float", Limits::max()},
      {"lowest float", Limits::lowest()},
      {"infinity", Limits::infinity()},
      {"minus infinity", -Limits::infinity()},
      {"empty string", std::string()},
      {"quoted string", std::string("it's \"quoted\" \\ too")},
      {"emoji string", std::string("🧹 Rewarded chip cleared ✅ <color=red>")},
      {"injection string", std::string("'); DELETE FROM prefs; --")},
      {"string with a zero byte", std::string("a\0b", 3)},
      {"long string", std::string(100000, 'x')},
      {"", 7},
      {"it's", 8},
      {"say \"hi\"", std::string("value")},
      {"🎲 key", 1.25f},
      {"'; DROP TABLE prefs; --", 9},
      {std::string("key\0with zero", 13), 10},
      {"Weapon_3_Unlocked", 1},
  };
}

// Gives each test a folder of its own, with the store's file not yet created. The initializer of
// file_ reads temp_, so temp_ must stay declared before it.
class PrefsStoreTest : public ::testing::Test {
 protected:
  // With an empty folder path, file_ would be plain "prefs.db" in the working directory. The fatal
  // assertion stops the test body from running there.
  void SetUp() override { ASSERT_FALSE(temp_.Path().empty()); }

  // A new store on the same file: what the next run of the game sees.
  std::unique_ptr<PrefsStore> Reopen() const { return PrefsStore::Open(file_); }

  // A failed ASSERT returns from this helper only; the test is marked as failed but its body goes
  // on.
  void WriteFile(const fs::path& path, const std::string& bytes) const {
    ASSERT_TRUE(files::WriteText(path, bytes));
  }
  // The placeholder keeps a file that cannot be read apart from an empty one, which gives "".
  std::string ReadFile(const fs::path& path) const {
    return files::ReadText(path).value_or("<missing>");
  }
  fs::path CorruptCopy() const { return fs::path(file_.string() + ".corrupt"); }

  TempFolder temp_;
  fs::path file_ = temp_.Path() / "prefs.db";
};

// Values are compared twice: in memory before the save, then in a second store once the first is
// destroyed. Only the second pass proves that the file holds them.
TEST_F(PrefsStoreTest, EveryTypeRoundTripsAcrossARestart) {
  const std::vector<Entry> entries = AwkwardEntries();
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    // All entries are set before the first is checked, so a key that overwrites another one shows
    // up.
    for (const Entry& entry : entries) Set(*store, entry.key, entry.value);
    for (const Entry& entry : entries) ExpectHolds(*store, entry.key, entry.value);
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
  }
  LogCapture log;
  std::unique_ptr<PrefsStore> reopened = Reopen();
  EXPECT_FALSE(HasWarningsOrErrors(log));
  EXPECT_FALSE(reopened->HasUnsavedChanges());
  for (const Entry& entry : entries) ExpectHolds(*reopened, entry.key, entry.value);
  EXPECT_FALSE(reopened->HasKey("PlayerCash "));  // keys are exact
  EXPECT_FALSE(reopened->HasKey("playercash"));
}

// Kept out of AwkwardEntries() because ExpectHolds() compares bits, while here any NaN will do.
// The default of 1 makes a lost key fail as well.
TEST_F(PrefsStoreTest, NaNSurvivesARestartAsNaN) {
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(store->Save());
  }
  std::unique_ptr<PrefsStore> reopened = Reopen();
  EXPECT_TRUE(std::isnan(reopened->GetFloat("nan", 1.f)));
}

// The last check comes after the reads on purpose: asking for a missing key with a default must
// not create it.
TEST_F(PrefsStoreTest, MissingKeysGiveTheDefault) {
  std::unique_ptr<PrefsStore> store = Reopen();
  EXPECT_EQ(store->GetInt("ActiveChip"), 0);
  EXPECT_EQ(store->GetInt("ActiveChip", -3), -3);
  EXPECT_EQ(store->GetFloat("Sensitivity"), 0.f);
  EXPECT_EQ(store->GetFloat("Sensitivity", 0.75f), 0.75f);
  EXPECT_EQ(store->GetString("tROASx"), "");
  EXPECT_EQ(store->GetString("tROASx", "0"), "0");
  EXPECT_FALSE(store->HasKey("ActiveChip"));
}

// Three samples give nine pairs, less the three of equal type: six replacements under keys such as
// "from 0 to 2". ExpectHolds() also asks for the old type, so a leftover of the first value would
// be noticed both before and after the restart.
TEST_F(PrefsStoreTest, SettingAnotherTypeReplacesTheKey) {
  const Value samples[] = {42, 2.5f, std::string("text")};
  std::vector<Entry> replaced;
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    for (const Value& first : samples) {
      for (const Value& second : samples) {
        if (first.index() == second.index()) continue;
        const std::string key =
            "from " + std::to_string(first.index()) + " to " + std::to_string(second.index());
        Set(*store, key, first);
        Set(*store, key, second);
        ExpectHolds(*store, key, second);
        replaced.push_back({key, second});
      }
    }
    ASSERT_TRUE(store->Save());
  }
  std::unique_ptr<PrefsStore> reopened = Reopen();
  for (const Entry& entry : replaced) ExpectHolds(*reopened, entry.key, entry.value);
}

// Each block ends by destroying a store with changes pending. Closing must drop them, since only
// Save() may write: the first block tries it with sets and a delete, the second with DeleteAll().
TEST_F(PrefsStoreTest, UnsavedChangesAreNotOnDisk) {
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    store->SetInt("PlayerCash", 1000);
    store->SetInt("ActiveTable", 2);
    ASSERT_TRUE(store->Save());
    store->SetInt("PlayerCash", 5);
    store->SetString("added", "never saved");
    store->DeleteKey("ActiveTable");
    EXPECT_TRUE(store->HasUnsavedChanges());
  }
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    EXPECT_EQ(store->GetInt("PlayerCash"), 1000);
    EXPECT_EQ(store->GetInt("ActiveTable"), 2);
    EXPECT_FALSE(store->HasKey("added"));
    store->DeleteAll();
  }
  std::unique_ptr<PrefsStore> store = Reopen();
  EXPECT_EQ(store->GetInt("PlayerCash"), 1000);
}

TEST_F(PrefsStoreTest, DeletesAreSavedLikeSets) {
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    store->SetInt("RewardedChip", 3);
    store->SetInt("IsRewardedChip", 1);
    store->SetInt("ActiveChip", 4);
    ASSERT_TRUE(store->Save());
    store->DeleteKey("RewardedChip");
    store->DeleteKey("IsRewardedChip");
    // Deleting a key that was never there must not make the following save fail.
    store->DeleteKey("never existed");
    EXPECT_FALSE(store->HasKey("RewardedChip"));
    ASSERT_TRUE(store->Save());
  }
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    EXPECT_FALSE(store->HasKey("RewardedChip"));
    EXPECT_FALSE(store->HasKey("IsRewardedChip"));
    EXPECT_EQ(store->GetInt("ActiveChip"), 4);
    // Deleting everything and then setting some keys again saves only the new keys.
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("ActiveChip"));
    store->SetInt("ActiveChip", 9);
    store->SetString("fresh", "yes");
    // Set and deleted between two saves, so the file must never show this key. ActiveChip, deleted
    // and then set, must come back as 9.
    store->DeleteKey("fresh");
    ASSERT_TRUE(store->Save());
  }
  std::unique_ptr<PrefsStore> store = Reopen();
  EXPECT_EQ(store->GetInt("ActiveChip"), 9);
  EXPECT_FALSE(store->HasKey("fresh"));
  EXPECT_FALSE(store->HasKey("RewardedChip"));
}

// Tells whether a save wrote by its effect on the file: first no file may appear, later foreign
// bytes put in its place must survive.
TEST_F(PrefsStoreTest, SaveWithoutChangesDoesNotTouchTheDisk) {
  std::unique_ptr<PrefsStore> store = Reopen();
  EXPECT_TRUE(store->Save());
  EXPECT_FALSE(files::Exists(file_));  // opening and saving nothing creates no file

  store->SetInt("PlayerCash", 10);
  store->SetFloat("volume", 0.5f);
  ASSERT_TRUE(store->Save());
  // Replace the file behind the store's back: a save that wrote anything would fail on it.
  const std::string marker = "not touched";
  WriteFile(file_, marker);
  EXPECT_TRUE(store->Save());
  // A set is compared with the value already held. Both match what was saved, 10 and 0.5, so
  // nothing becomes pending and the save below leaves the marker alone.
  store->SetInt("PlayerCash", 10);  // the same values again are no change
  store->SetFloat("volume", 0.5f);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(ReadFile(file_), marker);

  store->SetFloat("volume", -0.f);  // 0 and -0 differ: this one is a change
  store->SetFloat("volume", 0.f);
  EXPECT_TRUE(store->HasUnsavedChanges());
}

TEST_F(PrefsStoreTest, FailedSaveKeepsChangesForTheNextSave) {
  const fs::path folder = temp_.Path() / "not yet";
  // Reopen() uses file_, so from here on it means a path whose folder does not exist. Opening
  // still gives a working store; the save is what fails.
  file_ = folder / "prefs.db";
  std::unique_ptr<PrefsStore> store = Reopen();
  store->SetInt("PlayerCash", 250);
  // Set, delete and set again on one key before any save: the last step wins, so 300 is what must
  // survive the failure.
  store->DeleteKey("PlayerCash");
  store->SetInt("PlayerCash", 300);
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, file_.string()));
  }
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("PlayerCash"), 300);

  // The missing folder is all that changes. The same store object saves again without new sets,
  // which shows that the failed save did not clear its pending changes.
  fs::create_directories(folder);
  EXPECT_TRUE(store->Save());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(Reopen()->GetInt("PlayerCash"), 300);
}

// Writes a damaged store at `file`.
using Damage = std::function<void(const fs::path& file)>;

// A store of the layout before rows carried checks, as another program may write it: its keys
// in an index of their own.
constexpr const char* kUncheckedStoreSql =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"
    "INSERT INTO prefs VALUES ('PlayerCash', 0, 900), ('Name', 2, 'Ada');"
    "PRAGMA user_version = 1;";

// Runs one or more statements separated by semicolons, creating the file if it is missing. The
// exec check is an EXPECT, not an ASSERT, so that the connection is closed even when the SQL
// fails.
void ExecuteOn(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Every kind of damage must end the same way: one error naming the copy, the exact bytes moved
// aside, no file left at the old path, and a store that starts empty but can save.
TEST_F(PrefsStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    Damage damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const fs::path& file) {
         // The 18 counts the zero byte and the text after it; without a length the string would
         // stop at the zero.
         ASSERT_TRUE(files::WriteText(file, std::string("\x01\xfe garbage \0 bytes", 18)));
       }},
      {"a long text file",
       [](const fs::path& file) { ASSERT_TRUE(files::WriteText(file, std::string(10000, 'z'))); }},
      {"another program's database",
       [](const fs::path& file) {
         // A sound SQLite file that happens to be someone else's: what is in it has to refuse it,
         // as its bytes are in order.
         ExecuteOn(file,
                   "CREATE TABLE scores(name TEXT, points INTEGER);"
                   "INSERT INTO scores VALUES('ann', 3);");
       }},
      {"a prefs table of another layout",
       [](const fs::path& file) {
         // The version number is the one kUncheckedStoreSql uses, so here the wrong columns are
         // the reason to refuse.
         ExecuteOn(file, "CREATE TABLE prefs(name TEXT, data BLOB); PRAGMA user_version = 1;");
       }},
      {"a newer layout version",
       [](const fs::path& file) {
         // The reverse of the case above: these columns open under version 1, as in
         // kUncheckedStoreSql, and the 2 is what differs.
         ExecuteOn(file,
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value);"
                   "PRAGMA user_version = 2;");
       }},
      {"a truncated store",
       [](const fs::path& file) {
         {
           std::unique_ptr<PrefsStore> store = PrefsStore::Open(file);
           // 400 values of 200 bytes make 80,000 bytes, well over the four 4096-byte pages asked
           // for below, so the cut goes through real rows.
           for (int i = 0; i < 400; ++i) {
             store->SetString("Weapon_" + std::to_string(i) + "_Unlocked", std::string(200, 'w'));
           }
           ASSERT_TRUE(store->Save());
         }
         std::string bytes = files::ReadText(file).value_or("");
         ASSERT_GT(bytes.size(), 4096u * 4);
         // Half plus 100 bytes ends inside a page. A file of 98,304 bytes, for example, keeps
         // 49,252: twelve pages of 4096 and 100 bytes of the next. The start of the file stays
         // intact, so it still looks like a database.
         ASSERT_TRUE(files::WriteText(file, bytes.substr(0, bytes.size() / 2 + 100)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file_);
    c.damage(file_);
    // An older copy is already in the way, and the new one must replace it. The damaged bytes are
    // read next, before the open moves the file.
    WriteFile(CorruptCopy(), "an older damaged copy");
    const std::string damagedBytes = ReadFile(file_);
    {
      LogCapture log;
      std::unique_ptr<PrefsStore> store = Reopen();
      EXPECT_EQ(ErrorCount(log), 1);
      EXPECT_TRUE(log.Contains(LogLevel::Error, CorruptCopy().string()));
      EXPECT_FALSE(store->IsMemoryOnly());
      EXPECT_FALSE(store->HasKey("Weapon_1_Unlocked"));
      EXPECT_EQ(ReadFile(CorruptCopy()), damagedBytes);
      EXPECT_FALSE(files::Exists(file_));

      // The store must be usable straight after the damage: this save creates a fresh file, and
      // the next open must read it without repeating the report.
      store->SetInt("PlayerCash", 77);
      EXPECT_TRUE(store->Save());
    }
    LogCapture log;
    std::unique_ptr<PrefsStore> reopened = Reopen();
    EXPECT_FALSE(HasWarningsOrErrors(log));
    EXPECT_EQ(reopened->GetInt("PlayerCash"), 77);
  }
}

// SQLite takes a file of zero bytes for a new database, so this is no damage: nothing is logged
// and no copy is kept aside.
TEST_F(PrefsStoreTest, EmptyFileIsAnEmptyStore) {
  WriteFile(file_, "");  // what a crash before the first save completed can leave
  LogCapture log;
  std::unique_ptr<PrefsStore> store = Reopen();
  EXPECT_FALSE(HasWarningsOrErrors(log));
  store->SetInt("GameSession", 1);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(Reopen()->GetInt("GameSession"), 1);
  EXPECT_FALSE(files::Exists(CorruptCopy()));
}

TEST_F(PrefsStoreTest, CrashDuringASaveRollsBackToTheLastSave) {
  struct Case {
    const char* journalMode;  // the store's own, or the rollback journal of an older game
    const char* sidecar;      // where the half-done save is
  };
  const Case cases[] = {{"WAL", "-wal"}, {"DELETE", "-journal"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journalMode);
    // The journal mode is part of the name, so the two cases share no files.
    const fs::path stored = temp_.Path() / (std::string(c.journalMode) + ".db");
    {
      std::unique_ptr<PrefsStore> store = PrefsStore::Open(stored);
      store->SetInt("PlayerCash", 500);
      ASSERT_TRUE(store->Save());
    }
    // Another connection is half-way through a large save: pages of the store are already
    // written to the journal or the log. Copying the files now is what the disk holds if the
    // game dies at this moment.
    const fs::path crashed = temp_.Path() / (std::string(c.journalMode) + "-crashed.db");
    // Read while no connection is open, so it is the complete last save to compare the crashed
    // copy with.
    const std::string lastSave = ReadFile(stored);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(stored.c_str(), &db), SQLITE_OK);
    const std::string mode = std::string("PRAGMA journal_mode = ") + c.journalMode + ";";
    // Done after the store has closed: SQLite cannot move a database into or out of WAL mode while
    // another connection uses it.
    ASSERT_EQ(sqlite3_exec(db, mode.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const fs::path sidecar = stored.string() + c.sidecar;
    const std::string sidecarBefore = ReadFile(sidecar);
    // 3000 rows of 500 characters are about 1.5 MB and cannot fit in a cache of 10 pages, so
    // SQLite has to write uncommitted pages to disk before any COMMIT. Without the small cache the
    // change could stay in memory and the copies would show no half-done save.
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size = 10; BEGIN;"
                           "UPDATE prefs SET value = 0 WHERE key = 'PlayerCash';"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 3000) INSERT INTO prefs SELECT 'k' || i, 2, "
                           "printf('%.500c', 'v'), 0 FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_TRUE(files::Exists(sidecar));
    fs::copy_file(stored, crashed);
    // SQLite finds a side file by adding the suffix to the database's name, so the copy must be
    // renamed along with its database. Under another name the unfinished save would never be
    // undone or ignored.
    fs::copy_file(sidecar, crashed.string() + c.sidecar);
    // The half-written save reached the disk.
    ASSERT_TRUE(ReadFile(crashed) != lastSave || ReadFile(sidecar) != sidecarBefore);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    LogCapture log;
    // Opening has to recover without a word: pages in the log without a commit are ignored, and a
    // leftover rollback journal is played back. Both give 500 again and no "k1", the first of the
    // inserted keys.
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(crashed);
    EXPECT_FALSE(HasWarningsOrErrors(log));
    EXPECT_EQ(store->GetInt("PlayerCash"), 500);
    EXPECT_FALSE(store->HasKey("k1"));
    EXPECT_FALSE(files::Exists(crashed.string() + ".corrupt"));
  }
}

TEST_F(PrefsStoreTest, FolderInTheWayDoesNotCrashAndIsLeftAlone) {
  fs::create_directory(file_);
  WriteFile(file_ / "inside", "kept");
  LogCapture log;
  std::unique_ptr<PrefsStore> store = Reopen();
  // Counted before the save below, which fails too and may log an error of its own.
  EXPECT_EQ(ErrorCount(log), 1);
  store->SetString("ADS_KEY", "1");
  EXPECT_EQ(store->GetString("ADS_KEY"), "1");
  EXPECT_FALSE(store->Save());
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(ReadFile(file_ / "inside"), "kept");
  EXPECT_FALSE(files::Exists(CorruptCopy()));
}

// When the damaged file cannot be moved aside, it stays where it is and the store works in memory
// only. Save() must then refuse, since writing would destroy the bytes that may still be
// recoverable.
TEST_F(PrefsStoreTest, DamagedFileThatCannotBeMovedStaysUntouched) {
  const std::string damaged = "garbage that may be recoverable";
  WriteFile(file_, damaged);
  fs::create_directory(CorruptCopy());  // a non-empty folder cannot be replaced by a rename
  WriteFile(CorruptCopy() / "inside", "x");
  {
    LogCapture log;
    std::unique_ptr<PrefsStore> store = Reopen();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "memory only"));
    EXPECT_TRUE(store->IsMemoryOnly());
    store->SetInt("PlayerCash", 1);
    EXPECT_EQ(store->GetInt("PlayerCash"), 1);
    EXPECT_FALSE(store->Save());
  }
  EXPECT_EQ(ReadFile(file_), damaged);
}

// Size alone refuses this file. Unlike damage, it is not moved aside either: the store goes memory
// only, and the file keeps its place and its length.
TEST_F(PrefsStoreTest, AFileBeyondAnyStoreIsNeitherReadNorReplaced) {
  WriteFile(file_, "");
  fs::resize_file(file_, 1ull << 30);  // sparse: a gigabyte of nothing
  LogCapture log;
  std::unique_ptr<PrefsStore> store = Reopen();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is too large"));
  EXPECT_TRUE(store->IsMemoryOnly());
  store->SetInt("PlayerCash", 1);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(fs::file_size(file_), 1ull << 30);
  EXPECT_FALSE(files::Exists(CorruptCopy()));
}

TEST_F(PrefsStoreTest, AKeyIndexThatDisagreesWithTheRowsIsDamageNotAStore) {
  ExecuteOn(file_, kUncheckedStoreSql);
  // One letter of a key changed in its row but not in the index: every page is sound.
  std::string bytes = ReadFile(file_);
  const size_t row = bytes.find("PlayerCash");
  ASSERT_NE(bytes.find("PlayerCash", row + 1), std::string::npos);  // the index holds it too
  // "PlayerCash" becomes "PliyerCash" in the row. The length is unchanged, so the page still
  // parses, while the index goes on listing the old key.
  bytes[row + 2] = 'i';
  WriteFile(file_, bytes);
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    EXPECT_TRUE(files::Exists(CorruptCopy()));
    store->SetInt("PlayerCash", 5);
    ASSERT_TRUE(store->Save());
  }
  EXPECT_EQ(Reopen()->GetInt("PlayerCash"), 5);  // what was saved is there at the next start
}

TEST_F(PrefsStoreTest, AStoreThatTakesItsRewriteButDoesNotReadBackGoesAsideAndKeepsItsValues) {
  // The store rewrites a store of this layout when it opens it.
  ExecuteOn(file_, kUncheckedStoreSql);
  // Its key index names another table as its own: every page is sound and the rows read, but
  // dropping the table leaves the index behind, and the rewritten file does not open again.
  std::string bytes = ReadFile(file_);
  const size_t entry = bytes.find("sqlite_autoindex_prefs_1prefs");
  ASSERT_NE(entry, std::string::npos);
  // The index's name, "sqlite_autoindex_prefs_1", is 24 characters long, so the table's name
  // starts at entry + 24. "presf" has five letters like "prefs", which leaves the sizes in the
  // record correct.
  bytes.replace(entry + 24, 5, "presf");
  WriteFile(file_, bytes);
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    EXPECT_TRUE(files::Exists(CorruptCopy()));
    // Unlike other damage, this file gave up its rows before it failed, so the store goes on with
    // 900 instead of starting empty.
    EXPECT_EQ(store->GetInt("PlayerCash"), 900);
    store->SetInt("PlayerCash", 901);
    ASSERT_TRUE(store->Save());
  }
  std::unique_ptr<PrefsStore> reopened = Reopen();
  EXPECT_EQ(reopened->GetInt("PlayerCash"), 901);
  // Name was never set again after the failure: it can only be here if the save wrote all the
  // carried values to the new file, not just the changed one.
  EXPECT_EQ(reopened->GetString("Name"), "Ada");
}

TEST_F(PrefsStoreTest, StoreHeldByAnotherProgramIsNeitherReadNorOverwritten) {
  {
    std::unique_ptr<PrefsStore> store = Reopen();
    store->SetInt("PlayerCash", 900);
    ASSERT_TRUE(store->Save());
  }
  // A program that keeps the whole file to itself (a mere writer no longer stops reading:
  // prefs_sharing_test.cpp).
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode is what
  // shuts readers out.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    LogCapture log;
    std::unique_ptr<PrefsStore> store = Reopen();
    EXPECT_EQ(ErrorCount(log), 1);
    EXPECT_TRUE(store->IsMemoryOnly());
    // This 0 is the default, not a value from the file. Saving it would replace the 900 the store
    // never got to read.
    EXPECT_EQ(store->GetInt("PlayerCash"), 0);
    store->SetInt("PlayerCash", 0);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    EXPECT_FALSE(store->Save());  // even now that the file is free: it would lose the 900
  }
  // Closing the connection ends its hold on the file, so the open below can read it.
  sqlite3_close(holder);
  EXPECT_EQ(Reopen()->GetInt("PlayerCash"), 900);
  EXPECT_FALSE(files::Exists(CorruptCopy()));
}

// SQLite would wait for ever on a FIFO in place of one of its side files. Such a store is
// refused with one line and nothing is saved this run, its file kept as it is; one planted
// during the run fails the save, whose changes stay pending.
TEST_F(PrefsStoreTest, ASideFileThatIsNotARegularFileRefusesTheStoreInsteadOfHanging) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    for (const bool isSavedBefore : {false, true}) {
      SCOPED_TRACE(std::string(suffix) + (isSavedBefore ? " beside a saved store" : " alone"));
      // Each of the six combinations gets its own folder, so a side file left by one cannot affect
      // the next.
      TempFolder folder;
      const fs::path file = folder.Path() / "prefs.sqlite";
      const fs::path side = fs::path(file).concat(suffix);
      if (isSavedBefore) {
        std::unique_ptr<PrefsStore> store = PrefsStore::Open(file);
        store->SetInt("PlayerCash", 900);
        ASSERT_TRUE(store->Save());
      }
      // mkfifo() fails if the name exists. The store above is therefore closed first, which leaves
      // no side files behind.
      ASSERT_EQ(::mkfifo(side.c_str(), 0600), 0);
      {
        LogCapture log;
        std::unique_ptr<PrefsStore> store = PrefsStore::Open(file);
        EXPECT_TRUE(store->IsMemoryOnly());
        store->SetInt("PlayerCash", 5);
        EXPECT_FALSE(store->Save());
        // The capture spans both the open and the refused save, so the save must not add a second
        // error.
        EXPECT_EQ(ErrorCount(log), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, side.string()));
      }
      fs::remove(side);
      EXPECT_EQ(PrefsStore::Open(file)->GetInt("PlayerCash"), isSavedBefore ? 900 : 0);
    }
  }

  std::unique_ptr<PrefsStore> store = Reopen();
  store->SetInt("PlayerCash", 900);
  ASSERT_TRUE(store->Save());
  const fs::path journal = fs::path(file_).concat("-journal");
  ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
  // Planted while the store is open: the open connection writes through its write-ahead
  // log and never opens the journal, and whichever way a save goes it must not wait on it.
  store->SetInt("PlayerCash", 1);
  store->Save();
  fs::remove(journal);
  // True on either path: if the save above went through, nothing is pending; if it failed, its
  // change is still held and is written now.
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(Reopen()->GetInt("PlayerCash"), 1);
}

// The attached store is static state that outlives a test. Detaching before and after each one
// gives every test a clean start and leaves no pointer to a store that died with the test body.
class PrefsFacadeTest : public PrefsStoreTest {
 protected:
  void SetUp() override {
    PrefsStoreTest::SetUp();
    Prefs::Detach();
  }
  void TearDown() override { Prefs::Detach(); }
};

TEST_F(PrefsFacadeTest, WithNothingAttachedActsAsAnEmptyStoreThatForgets) {
  LogCapture log;
  Prefs::SetInt("PlayerCash", 5);
  Prefs::SetFloat("f", 1.f);
  Prefs::SetString("s", "x");
  EXPECT_EQ(Prefs::GetInt("PlayerCash", 3), 3);
  EXPECT_EQ(Prefs::GetFloat("f", 2.f), 2.f);
  EXPECT_EQ(Prefs::GetString("s", "d"), "d");
  EXPECT_FALSE(Prefs::HasKey("PlayerCash"));
  Prefs::DeleteKey("PlayerCash");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::Save());
  // Ten calls, one record: the warning is given once per detached spell, not per call. SetUp()
  // detaches first, so an earlier test cannot have used it up.
  EXPECT_EQ(log.Records().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no store attached"));
}

TEST_F(PrefsFacadeTest, ForwardsToTheAttachedStoreUntilDetached) {
  std::unique_ptr<PrefsStore> store = Reopen();
  store->SetInt("ActivePlayer", 2);
  // Attach() is given a raw pointer and the test keeps ownership, so the store has to stay alive
  // until Detach().
  Prefs::Attach(store.get());
  EXPECT_TRUE(Prefs::IsAttached());
  EXPECT_EQ(Prefs::GetInt("ActivePlayer"), 2);
  Prefs::SetInt("PlayerCash", 1200);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("tROASbanner", "0.5");
  Prefs::DeleteKey("ActivePlayer");
  EXPECT_TRUE(Prefs::HasKey("PlayerCash"));
  EXPECT_FALSE(Prefs::HasKey("ActivePlayer"));
  EXPECT_TRUE(Prefs::Save());
  EXPECT_FALSE(store->HasUnsavedChanges());

  // Detached before store.reset() below, so the front never points at a destroyed store. The
  // values were saved already and are read back from the file afterwards.
  Prefs::Detach();
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("PlayerCash"), 0);
  EXPECT_EQ(log.Count("no store attached"), 1);  // warns again after a new detach
  store.reset();

  std::unique_ptr<PrefsStore> reopened = Reopen();
  EXPECT_EQ(reopened->GetInt("PlayerCash"), 1200);
  EXPECT_EQ(reopened->GetFloat("volume"), 0.25f);
  EXPECT_EQ(reopened->GetString("tROASbanner"), "0.5");
  EXPECT_FALSE(reopened->HasKey("ActivePlayer"));
  Prefs::Attach(reopened.get());
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("PlayerCash"));
  EXPECT_TRUE(Prefs::Save());
  // Read through a second store while the first is still open: the deletion must be in what Save()
  // wrote, not only in the attached store's memory.
  EXPECT_FALSE(Reopen()->HasKey("PlayerCash"));
}

}  // namespace
}  // namespace dz
