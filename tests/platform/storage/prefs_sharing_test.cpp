// The preference store shared with another program: a reader (the `sqlite3` shell) and a
// writer holding the file while the game saves.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Another program's connection to the store.
class OtherProgram {
 public:
  explicit OtherProgram(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
  }
  ~OtherProgram() { sqlite3_close(db_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  int Execute(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // The first column of the first row as text; "<none>" when the query gives no row.
  std::string Query(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    std::string text = "<none>";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    return text;
  }
  std::string Cash() { return Query("SELECT value FROM prefs WHERE key = 'PlayerCash'"); }

 private:
  sqlite3* db_ = nullptr;
};

class PrefsSharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.Path().empty());
    store_ = PrefsStore::Open(file_);
    store_->SetInt("PlayerCash", 1000);
    ASSERT_TRUE(store_->Save());
  }

  test::TempFolder temp_;
  fs::path file_ = temp_.Path() / "prefs.sqlite";
  std::unique_ptr<PrefsStore> store_;
};

TEST_F(PrefsSharingTest, AReaderHoldingATransactionNeitherStopsASaveNorIsStopped) {
  OtherProgram reader(file_);
  ASSERT_EQ(reader.Execute("BEGIN"), SQLITE_OK);
  ASSERT_EQ(reader.Cash(), "1000");  // the read transaction is open from here
  LogCapture log;
  for (int cash : {1100, 1200, 1300}) {
    store_->SetInt("PlayerCash", cash);
    EXPECT_TRUE(store_->Save()) << cash;
  }
  EXPECT_FALSE(log.Contains(LogLevel::Error, "Could not save"));
  EXPECT_EQ(reader.Cash(), "1000");  // its transaction sees the store as it began

  OtherProgram later(file_);  // a program starting now reads the last save at once
  EXPECT_EQ(later.Cash(), "1300");
  ASSERT_EQ(reader.Execute("COMMIT"), SQLITE_OK);
  EXPECT_EQ(reader.Cash(), "1300");
  EXPECT_EQ(PrefsStore::Open(file_)->GetInt("PlayerCash"), 1300);
}

TEST_F(PrefsSharingTest, ASaveRefusedByAnotherWriterStaysPendingAndGoesThroughLater) {
  OtherProgram writer(file_);
  ASSERT_EQ(writer.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
  {
    LogCapture log;
    for (int cash : {900, 800, 700}) {
      store_->SetInt("PlayerCash", cash);
      EXPECT_FALSE(store_->Save()) << cash;
      EXPECT_TRUE(store_->IsSaveRefused());
      EXPECT_TRUE(store_->HasUnsavedChanges());
    }
    EXPECT_EQ(log.Count("Could not save preferences"), 1);  // once for the spell, not per save
  }
  EXPECT_EQ(store_->GetInt("PlayerCash"), 700);
  ASSERT_EQ(writer.Execute("ROLLBACK"), SQLITE_OK);

  LogCapture log;
  EXPECT_TRUE(store_->Save());
  EXPECT_FALSE(store_->IsSaveRefused());
  EXPECT_FALSE(store_->HasUnsavedChanges());
  EXPECT_TRUE(log.Contains(LogLevel::Message, "after 3 refused saves"));
  EXPECT_EQ(writer.Cash(), "700");
}

TEST_F(PrefsSharingTest, TheLastSaveOfARunWaitsOutAShortWrite) {
  OtherProgram writer(file_);
  ASSERT_EQ(writer.Execute("BEGIN IMMEDIATE"), SQLITE_OK);
  store_->SetInt("PlayerCash", 50);
  EXPECT_FALSE(store_->Save());
  std::thread finishing([&writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    writer.Execute("COMMIT");
  });
  EXPECT_TRUE(store_->SaveWaiting(std::chrono::seconds(10)));
  finishing.join();
  EXPECT_EQ(writer.Cash(), "50");
}

TEST_F(PrefsSharingTest, AStoreWithTheOlderRollbackJournalIsSwitchedToTheLog) {
  store_.reset();
  {
    OtherProgram older(file_);
    ASSERT_EQ(older.Execute("PRAGMA journal_mode = DELETE"), SQLITE_OK);
  }
  std::unique_ptr<PrefsStore> store = PrefsStore::Open(file_);
  store->SetInt("PlayerCash", 1);
  ASSERT_TRUE(store->Save());

  EXPECT_EQ(OtherProgram(file_).Query("PRAGMA journal_mode"), "wal");
}

// A program closing the store last folds the log back into the file, holding the whole file
// for a moment, long enough to refuse a save: while the game runs, it never closes last.
TEST_F(PrefsSharingTest, AnotherProgramClosingItsConnectionNeverFoldsTheLog) {
  for (int cash : {1, 2, 3}) {
    { OtherProgram(file_).Cash(); }  // the `sqlite3` shell, run once
    EXPECT_TRUE(fs::exists(file_.string() + "-wal")) << cash;
    store_->SetInt("PlayerCash", cash);
    EXPECT_TRUE(store_->Save());
  }
}

TEST_F(PrefsSharingTest, AStoreRemovedWhileTheGameRunsIsWrittenAgainWhole) {
  store_->SetInt("ActiveTable", 2);
  ASSERT_TRUE(store_->Save());
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file_.string() + suffix);
  store_->SetInt("PlayerCash", 1500);
  ASSERT_TRUE(store_->Save());
  store_.reset();
  std::unique_ptr<PrefsStore> reopened = PrefsStore::Open(file_);
  EXPECT_EQ(reopened->GetInt("PlayerCash"), 1500);
  EXPECT_EQ(reopened->GetInt("ActiveTable"), 2);
}

TEST_F(PrefsSharingTest, ClosingTheStoreLeavesEverySaveInTheFileAlone) {
  store_->SetInt("PlayerCash", 2000);
  ASSERT_TRUE(store_->Save());
  store_.reset();
  EXPECT_FALSE(fs::exists(file_.string() + "-wal"));
  EXPECT_FALSE(fs::exists(file_.string() + "-shm"));
  // A copy of the file alone (a backup) holds the last save.
  const fs::path copy = temp_.Path() / "copy.sqlite";
  fs::copy_file(file_, copy);
  EXPECT_EQ(PrefsStore::Open(copy)->GetInt("PlayerCash"), 2000);
}

}  // namespace
}  // namespace dz
