// What a run could not keep: a preference save refused by another program is tried again,
// and a run that could save nothing says so at start and in its exit code.
#include <fcntl.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_test_support.h"
#include "app/exit_code.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Another program writing to the store: it holds the write lock until Release().
class OtherWriter {
 public:
  explicit OtherWriter(const fs::path& file) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  ~OtherWriter() {
    Release();
    sqlite3_close(db_);
  }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;
  void Release() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

class SavesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    test::WriteTestContent(content(), {{"Plain", test::kPlainScene}});
  }
  // A session on the plain scene, in which nothing of the game saves by itself.
  OpenedSession Open() {
    RunOptions options;
    options.isHeadless = true;
    options.contentDir = content();
    options.scene = "Plain";
    options.dataDir = data();
    return Session::Open(options);
  }
  fs::path content() const { return folder_.Path() / "content"; }
  fs::path data() const { return folder_.Path() / "data"; }
  fs::path store() const { return data() / "prefs.sqlite"; }

  test::TempFolder folder_;
};

TEST_F(SavesTest, ASaveRefusedWhileAnotherProgramWritesReachesTheStoreWhenItLetsGo) {
  OpenedSession opened = Open();
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Prefs::SetInt("PlayerCash", 1);
  ASSERT_TRUE(Prefs::Save());  // the store's file exists from here
  {
    OtherWriter writer(store());
    Prefs::SetInt("PlayerCash", 4242);
    EXPECT_FALSE(Prefs::Save());
    opened.session->engine().RunFrames(90, 1.0 / 60.0);
    EXPECT_EQ(test::ReadSavedInt(store(), "PlayerCash"), 1);
  }
  // Nothing in the game saves again: the refused save is tried again by itself.
  opened.session->engine().RunFrames(90, 1.0 / 60.0);
  EXPECT_EQ(test::ReadSavedInt(store(), "PlayerCash"), 4242);
  opened.session->Close();
  EXPECT_FALSE(opened.session->HasUnsavedPreferences());
}

TEST_F(SavesTest, TheLastSaveOfARunWaitsForAShortWriteToEnd) {
  OpenedSession opened = Open();
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Prefs::SetInt("PlayerCash", 1);
  ASSERT_TRUE(Prefs::Save());
  OtherWriter writer(store());
  Prefs::SetInt("PlayerCash", 77);
  std::thread finishing([&writer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    writer.Release();
  });
  opened.session->Close();
  finishing.join();
  EXPECT_FALSE(opened.session->HasUnsavedPreferences());
  EXPECT_EQ(test::ReadSavedInt(store(), "PlayerCash"), 77);
}

// Makes a folder refuse new files and changes for as long as it lives: its mode without
// write permission, and as root (whom the mode does not stop) the immutable attribute.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(fs::path folder) : folder_(std::move(folder)) {
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    if (geteuid() != 0) {
      isUnwritable_ = true;
      return;
    }
    isUnwritable_ = SetImmutable(true);
  }
  ~UnwritableFolder() {
    if (geteuid() == 0) SetImmutable(false);
    fs::permissions(folder_, fs::perms::owner_all);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool IsUnwritable() const { return isUnwritable_; }

 private:
  bool SetImmutable(bool isImmutable) {
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool isSet = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = isImmutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    isSet = isSet && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return isSet;
  }

  fs::path folder_;
  bool isUnwritable_ = false;
};

// The executable on the shipped content: the gameplay hub credits 1000 at every start, a
// change each run has to save.
TEST_F(SavesTest, ARunThatCouldSaveNothingSaysSoAndEndsWithItsOwnExitCode) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty()) << "set DEDUZIZO_BINARY";
  struct Case {
    const char* name;
    std::vector<std::string> extraArgs;
    bool isDataFolderUnwritable;
    int exitCode;
    const char* onStandardError;
    bool isCashKept;
  };
  const Case cases[] = {
      {"a data folder that can be written", {}, false, 0, "", true},
      {"a data folder that cannot be written",
       {},
       true,
       ToInt(ExitCode::NotSaved),
       "prefs.sqlite' cannot be written",
       false},
      {"a log file on a full disk",
       {"--log-file", "/dev/full"},
       false,
       ToInt(ExitCode::NotSaved),
       "cannot write the log file /dev/full",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int cashBefore = test::ReadSavedInt(store(), "PlayerCash").value_or(0);
    std::vector<std::string> args = {"--headless", "--seconds", "1", "--data-dir", data()};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    std::optional<UnwritableFolder> unwritable;
    if (c.isDataFolderUnwritable) {
      unwritable.emplace(data());
      if (!unwritable->IsUnwritable()) GTEST_SKIP() << "this file system keeps no immutable folder";
    }
    const test::ProcessResult result = test::RunDeduzIzoBinary(args, folder_.Path());
    unwritable.reset();
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find(c.onStandardError), std::string::npos) << result.err;
    // The stored values are read whatever happens to the saves.
    EXPECT_EQ(test::ReportField(result.out, "cash"), std::to_string(cashBefore + 1000));
    EXPECT_EQ(test::ReadSavedInt(store(), "PlayerCash").value_or(0),
              c.isCashKept ? cashBefore + 1000 : cashBefore);
  }
}

}  // namespace
}  // namespace dz
