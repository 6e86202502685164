// Each row of the preference store carries a check: a damaged row is reported and the file
// kept aside, never read as another key or value in silence.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "platform/storage/storage.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

bool HasWarningsOrErrors(const LogCapture& log) {
  for (const LogRecord& record : log.Records()) {
    if (record.level != LogLevel::Message) return true;
  }
  return false;
}

class PrefsCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.Path().empty()); }

  // The store a player has after a few runs, as bytes on the disk.
  std::string SavedStore() {
    {
      std::unique_ptr<PrefsStore> store = PrefsStore::Open(file_);
      store->SetInt("PlayerCash", 48213);
      store->SetInt("DeduzIzoBoughtCount", 17);
      store->SetFloat("Sensitivity", 0.75f);
      store->SetString("tROASbanner", "0.5");
      EXPECT_TRUE(store->Save());
    }
    return Read(file_);
  }
  // Whether a store opened on `bytes` reads every value SavedStore() wrote.
  static bool HoldsTheSavedValues(const PrefsStore& store) {
    return store.GetInt("PlayerCash", -1) == 48213 &&
           store.GetInt("DeduzIzoBoughtCount", -1) == 17 &&
           store.GetFloat("Sensitivity", -1.f) == 0.75f &&
           store.GetString("tROASbanner", "-") == "0.5";
  }

  void Write(const fs::path& path, const std::string& bytes) {
    ASSERT_TRUE(files::WriteText(path, bytes));
  }
  static std::string Read(const fs::path& path) { return files::ReadText(path).value_or(""); }
  void RemoveStoreFiles() {
    for (const char* suffix : {"", "-wal", "-shm", "-journal", ".corrupt", ".corrupt-wal",
                               ".corrupt-shm", ".corrupt-journal"}) {
      fs::remove(file_.string() + suffix);
    }
  }
  fs::path CorruptCopy() const { return file_.string() + ".corrupt"; }

  test::TempFolder temp_;
  fs::path file_ = temp_.Path() / "prefs.sqlite";
};

// Every bit of each row (its header, key, kind, value and check), flipped one at a time: the
// store reads every value as saved, or says what is wrong.
TEST_F(PrefsCheckTest, NoSingleBitFlipInARowChangesAValueSilently) {
  const std::string saved = SavedStore();
  std::vector<std::string> silent;
  int flips = 0;
  for (const char* key : {"PlayerCash", "DeduzIzoBoughtCount", "Sensitivity", "tROASbanner"}) {
    // The table's row is the last copy of the key in the file (the cells fill pages from
    // their end); a few bytes before it hold the row's header.
    const size_t at = saved.rfind(key);
    ASSERT_NE(at, std::string::npos) << key;
    const size_t begin = at >= 6 ? at - 6 : 0;
    const size_t end = std::min(saved.size(), at + std::string(key).size() + 14);
    for (size_t byte = begin; byte < end; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        RemoveStoreFiles();
        std::string damaged = saved;
        damaged[byte] = static_cast<char>(damaged[byte] ^ (1 << bit));
        Write(file_, damaged);
        LogCapture log;
        std::unique_ptr<PrefsStore> store = PrefsStore::Open(file_);
        ++flips;
        if (!HoldsTheSavedValues(*store) && !HasWarningsOrErrors(log)) {
          silent.push_back(std::string(key) + " +" + std::to_string(byte - at) + " bit " +
                           std::to_string(bit));
        }
      }
    }
  }
  EXPECT_GT(flips, 200);
  EXPECT_TRUE(silent.empty()) << silent.size() << " of " << flips
                              << " flips changed a value silently, first: " << silent.front();
}

TEST_F(PrefsCheckTest, ADamagedRowIsReportedTheFileKeptAsideAndTheSoundRowsKept) {
  std::string bytes = SavedStore();
  const size_t at = bytes.rfind("PlayerCash");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 9] = static_cast<char>(bytes[at + 9] ^ 0x01);  // "PlayerCash" becomes "PlayerCasi"
  Write(file_, bytes);
  {
    LogCapture log;
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(file_);
    EXPECT_EQ(log.Count("1 damaged entries (\"PlayerCasi\")"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, CorruptCopy().string()));
    EXPECT_EQ(Read(CorruptCopy()), bytes);
    EXPECT_FALSE(store->HasKey("PlayerCasi"));
    EXPECT_EQ(store->GetInt("PlayerCash", -1), -1);
    EXPECT_EQ(store->GetInt("DeduzIzoBoughtCount"), 17);
    EXPECT_EQ(store->GetString("tROASbanner"), "0.5");
    EXPECT_FALSE(store->HasUnsavedChanges());  // the sound rows are in a fresh file already
  }
  LogCapture log;
  std::unique_ptr<PrefsStore> reopened = PrefsStore::Open(file_);
  EXPECT_FALSE(HasWarningsOrErrors(log));
  EXPECT_EQ(reopened->GetInt("DeduzIzoBoughtCount"), 17);
  EXPECT_EQ(reopened->GetFloat("Sensitivity"), 0.75f);
}

TEST_F(PrefsCheckTest, AStoreWrittenBeforeRowsHadChecksKeepsItsValuesAndGainsThem) {
  // Layout 1, as earlier versions of the game wrote it.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                           " kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES ('PlayerCash', 0, 48213),"
                           " ('DeduzIzoBoughtCount', 0, 17), ('Sensitivity', 1, 0.75),"
                           " ('tROASbanner', 2, '0.5');"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  {
    LogCapture log;
    std::unique_ptr<PrefsStore> store = PrefsStore::Open(file_);
    EXPECT_FALSE(HasWarningsOrErrors(log));
    EXPECT_TRUE(HoldsTheSavedValues(*store));
    EXPECT_FALSE(store->HasUnsavedChanges());  // rewritten at once
  }
  EXPECT_FALSE(files::Exists(CorruptCopy()));
  {
    LogCapture log;
    EXPECT_TRUE(HoldsTheSavedValues(*PrefsStore::Open(file_)));
    EXPECT_FALSE(HasWarningsOrErrors(log));
  }
  // The rewritten rows carry their checks: a flipped key is seen.
  std::string bytes = Read(file_);
  const size_t at = bytes.rfind("PlayerCash");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 9] = static_cast<char>(bytes[at + 9] ^ 0x02);  // "PlayerCasj"
  Write(file_, bytes);
  LogCapture log;
  PrefsStore::Open(file_);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "1 damaged entries (\"PlayerCasj\")"));
}

}  // namespace
}  // namespace dz
