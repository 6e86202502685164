/*
 * Checks the storage layer against the real file system: where the data and state folders are
 * placed, and how text files are read, written, moved, deleted and looked up. Each fixture owns a
 * temporary folder, and the tests build their paths below it. An outcome is usually judged twice,
 * by the return value and by what a LogCapture recorded, so a capture is opened just where the
 * counted records should begin. The chosen data folder and the environment variables belong to the
 * whole process, so TearDown and ScopedEnv put them back before another test can see them.
 */
#include "platform/storage/storage.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include "support/planted_file.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <optional>
#include <string>

#include "platform/foundation/log.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
using test::Planted;
using test::TempFolder;

// Sets or unsets one environment variable for the life of the object.
class ScopedEnv {
 public:
  // Copies the old value into a string before changing anything, because setenv and unsetenv may
  // invalidate the pointer getenv returned. A value of nullopt removes the variable, while an
  // empty string sets it to nothing; the tests need both states.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // An empty old_ means the variable did not exist before, so it is removed again rather than left
  // as an empty string. Nested objects restore in reverse order of creation.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // The pointer is kept, not the characters, so the name must outlive the object. String literals
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

// Adds each comparison as 0 or 1, so records of other levels leave the count alone. A test that
// demands complete silence checks that Records() is empty instead.
int ErrorCount(const LogCapture& log) {
  int count = 0;
  for (const LogRecord& record : log.Records()) count += record.level == LogLevel::Error;
  return count;
}

class DataFolderTest : public ::testing::Test {
 protected:
  // With an empty path, temp_.Path() / "a" would become the relative path "a" and the tests would
  // write into the working directory. A fatal failure here keeps the test body from running.
  void SetUp() override { ASSERT_FALSE(temp_.Path().empty()); }
  // The path set by SetPath is static and would carry over into the next test; an empty path
  // brings the default back.
  void TearDown() override { DataFolder::SetPath({}); }
  TempFolder temp_;
};

// The data folder and the state folder (the kept log's) follow the same rule, each with its
// own variable and its own place in the home folder.
TEST_F(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
  const std::string xdg = (temp_.Path() / "xdg").string();
  const std::string home = (temp_.Path() / "home").string();
  struct Folder {
    const char* variable;
    fs::path underHome;
    // A plain function pointer lets one loop run all three lookups. The lambda captures nothing,
    // so it converts to this type.
    fs::path (*path)();
  };
  const Folder folders[] = {
      {"XDG_DATA_HOME", fs::path(".local") / "share", [] { return DataFolder::Path(); }},
      {"XDG_DATA_HOME", fs::path(".local") / "share", &DataFolder::DefaultPath},
      {"XDG_STATE_HOME", fs::path(".local") / "state", &StateFolderPath},
  };
  struct Case {
    const char* name;
    std::optional<std::string> xdgValue;
    bool isFromXdg;
  };
  // An empty or relative value counts as no value, so three of the four cases fall back to the
  // home folder.
  const Case cases[] = {
      {"set", xdg, true},
      {"unset", std::nullopt, false},
      {"empty", std::string(), false},
      {"relative, which the variable does not allow", std::string("rel/data"), false},
  };
  // Points HOME into the temporary folder so that the fallback does not depend on who runs the
  // test. Neither this folder nor the xdg one is created, so the lookups must work without them
  // existing.
  ScopedEnv homeEnv("HOME", home);
  for (const Folder& folder : folders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{} {}", folder.variable, c.name));
      ScopedEnv xdgEnv(folder.variable, c.xdgValue);
      // For XDG_STATE_HOME set to "rel/data" this gives <home>/.local/state/deduzizo; for the
      // absolute value it gives <xdg>/deduzizo, without the .local part.
      const fs::path expected =
          (c.isFromXdg ? fs::path(xdg) : fs::path(home) / folder.underHome) / "deduzizo";
      EXPECT_EQ(folder.path(), expected);
    }
  }
}

TEST_F(DataFolderTest, ChosenPathWinsUntilReset) {
  ScopedEnv xdgEnv("XDG_DATA_HOME", (temp_.Path() / "xdg").string());
  const fs::path chosen = temp_.Path() / "chosen";
  DataFolder::SetPath(chosen);
  // A chosen path is used exactly as given, with no "deduzizo" appended, unlike the default
  // checked after the reset.
  EXPECT_EQ(DataFolder::Path(), chosen);
  DataFolder::SetPath({});
  EXPECT_EQ(DataFolder::Path(), temp_.Path() / "xdg" / "deduzizo");
}

TEST_F(DataFolderTest, EnsureCreatesNestedFolderAndAcceptsAnExistingOne) {
  // Neither "a" nor "b" exists yet, so Ensure has to create the whole chain.
  const fs::path folder = temp_.Path() / "a" / "b" / "deduzizo";
  DataFolder::SetPath(folder);
  LogCapture log;
  EXPECT_TRUE(DataFolder::Ensure());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(DataFolder::Ensure());
  EXPECT_EQ(ErrorCount(log), 0);
}

TEST_F(DataFolderTest, EnsureFailsWithOneErrorWhenAFileIsInTheWay) {
  const fs::path blocker = temp_.Path() / "blocker";
  ASSERT_TRUE(files::WriteText(blocker, "not a folder"));
  // The file stands first in place of the folder itself, then in place of its parent.
  for (const fs::path& folder : {blocker, blocker / "deduzizo"}) {
    SCOPED_TRACE(folder.string());
    DataFolder::SetPath(folder);
    LogCapture log;
    EXPECT_FALSE(DataFolder::Ensure());
    EXPECT_EQ(ErrorCount(log), 1);
    // In the second case the error must carry the full requested path, not just that of the file
    // in its way.
    EXPECT_TRUE(log.Contains(LogLevel::Error, folder.string()));
  }
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(temp_.Path().empty()); }
  fs::path At(const char* name) const { return temp_.Path() / name; }
  TempFolder temp_;
};

// A missing file is an ordinary result, told apart from an empty file by nullopt against an empty
// string. A missing parent folder is treated the same way, and not even a warning may be logged.
TEST_F(FilesTest, ReadTextOfMissingFileIsEmptyAndSilent) {
  LogCapture log;
  EXPECT_EQ(files::ReadText(At("missing.json")), std::nullopt);
  EXPECT_EQ(files::ReadText(At("no-folder/missing.json")), std::nullopt);
  EXPECT_TRUE(log.Records().empty());
}

// Unlike a missing file, something is there that cannot be read as text, so the same nullopt comes
// with an error.
TEST_F(FilesTest, ReadTextOfAFolderFailsWithOneError) {
  LogCapture log;
  EXPECT_EQ(files::ReadText(temp_.Path()), std::nullopt);
  EXPECT_EQ(ErrorCount(log), 1);
}

// Both writers must create, replace (truncating longer old content) and keep every byte.
TEST_F(FilesTest, WritersRoundTripEveryByteAndTruncate) {
  struct Writer {
    const char* name;
    bool (*write)(const fs::path&, std::string_view);
  };
  const Writer writers[] = {{"WriteText", files::WriteText},
                            {"WriteTextDurable", files::WriteTextDurable}};
  constexpr char kBinary[] = "{\"ids\":[\"\0\xff\"]} 🎲";
  // The explicit length keeps the embedded zero byte and drops the terminator. Built from the
  // pointer alone, the string would end after the 9 characters before that zero.
  const std::string binary(kBinary, sizeof(kBinary) - 1);
  // That is 204807 bytes, with a zero byte placed well inside so that a read stopping at zero
  // would come back short.
  std::string large(200 * 1024 + 7, 'x');  // larger than one read chunk
  large[100000] = '\0';
  // The order matters: 39 characters are followed by 5 and then by none, and the large text by 10,
  // so old bytes left behind by a write would show up in the next read. The empty text must read
  // back as an empty string, not as nullopt.
  const std::string texts[] = {
      "a much longer first version of the file", "short", "", binary, large, "{\"ids\":[]}"};
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.name);
    // Each writer gets its own file, so its first write has to create it.
    const fs::path file = At(writer.name);
    for (const std::string& text : texts) {
      ASSERT_TRUE(writer.write(file, text));
      EXPECT_EQ(files::ReadText(file), text);
    }
  }
}

TEST_F(FilesTest, WritersFailWithOneErrorNamingThePath) {
  ASSERT_TRUE(files::WriteText(At("blocker"), "x"));
  // The parent is missing, the parent is a file, and the target is itself a folder.
  const fs::path targets[] = {At("missing-folder/x.json"), At("blocker/x.json"), temp_.Path()};
  for (const fs::path& target : targets) {
    for (auto write : {files::WriteText, files::WriteTextDurable}) {
      SCOPED_TRACE(target.string());
      // A new capture for each call keeps the errors of earlier calls out of the count.
      LogCapture log;
      EXPECT_FALSE(write(target, "{}"));
      EXPECT_EQ(ErrorCount(log), 1);
      EXPECT_TRUE(log.Contains(LogLevel::Error, target.string()));
    }
  }
}

// A write never waits on a FIFO nor lands in another file through a link: it replaces what
// is there with a new regular file, and only a folder refuses it.
TEST_F(FilesTest, WritersReplaceWhatIsPlantedAtThePathAndNeverWriteThroughIt) {
  struct Case {
    Planted kind;
    bool isWritten;
  };
  const Case cases[] = {
      {Planted::Fifo, true},         {Planted::LinkToVictim, true},
      {Planted::DanglingLink, true}, {Planted::HardLinkToVictim, true},
      {Planted::Folder, false},
  };
  for (auto write : {files::WriteText, files::WriteTextDurable}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(NameOf(c.kind));
      // Each case starts in an empty folder, since the planted entry or its replacement would be
      // in the way of the next one.
      TempFolder folder;
      const fs::path victim = folder.Path() / "deduzizo_base.json";
      const fs::path temp = folder.Path() / "deduzizo_base.json.tmp";
      ASSERT_TRUE(files::WriteText(victim, "{\"ids\":[\"kept\"]}"));
      ASSERT_TRUE(Plant(c.kind, temp, victim));
      LogCapture log;
      EXPECT_EQ(write(temp, "{\"ids\":[]}"), c.isWritten);
      // A hard link shares its content with the victim, so truncating the file in place would
      // change both. The victim survives only if the write puts a separate file at the path.
      EXPECT_EQ(files::ReadText(victim), "{\"ids\":[\"kept\"]}");
      // concat appends without a separator, so this looks for deduzizo_base.json.new beside the
      // victim, which no write may create.
      EXPECT_FALSE(fs::exists(fs::path(victim).concat(".new")));
      if (c.isWritten) {
        // symlink_status looks at the entry itself. A check that follows links would accept a link
        // left in place, as the victim behind it is a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp)));
        EXPECT_EQ(files::ReadText(temp), "{\"ids\":[]}");
        EXPECT_EQ(ErrorCount(log), 0);
      } else {
        EXPECT_EQ(ErrorCount(log), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, temp.string()));
      }
    }
  }
}

TEST_F(FilesTest, ReadTextRefusesAFifoWithOneErrorInsteadOfWaiting) {
  // Nothing ever opens the other end, so a plain blocking open for reading would hang the test
  // here.
  ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
  LogCapture log;
  EXPECT_EQ(files::ReadText(At("fifo")), std::nullopt);
  EXPECT_EQ(ErrorCount(log), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a FIFO"));
}

// SQLite would wait on a FIFO in place of a side file, or follow a link there.
TEST_F(FilesTest, SideFileProblemNamesTheSideFileThatIsNotARegularFile) {
  const fs::path store = At("prefs.sqlite");
  EXPECT_EQ(files::SideFileProblem(store), std::nullopt);  // none there
  // Regular side files are acceptable, so the answer must stay nullopt with all three present.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    ASSERT_TRUE(files::WriteText(fs::path(store).concat(suffix), "regular"));
  }
  EXPECT_EQ(files::SideFileProblem(store), std::nullopt);

  struct Case {
    Planted kind;
    std::string_view said;
  };
  const Case cases[] = {{Planted::Fifo, "is a FIFO"},
                        {Planted::LinkToVictim, "is a link"},
                        {Planted::Folder, "is a folder"}};
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(suffix) + " " + std::string(c.said));
      TempFolder folder;
      // The file a planted link leads to; it is regular, so a check that followed the link would
      // find no problem.
      const fs::path other = folder.Path() / "other";
      const fs::path side = folder.Path() / (std::string("prefs.sqlite") + suffix);
      ASSERT_TRUE(files::WriteText(other, "x"));
      ASSERT_TRUE(Plant(c.kind, side, other));
      const std::optional<std::string> problem =
          files::SideFileProblem(folder.Path() / "prefs.sqlite");
      // Fatal, because the next checks dereference the optional.
      ASSERT_TRUE(problem.has_value());
      EXPECT_NE(problem->find(side.string()), std::string::npos) << *problem;
      EXPECT_NE(problem->find(c.said), std::string::npos) << *problem;
    }
  }
}

// Follows the order of a save: the new text is complete in the temporary file before Move puts it
// over the old one, so the old save stays whole until then.
TEST_F(FilesTest, SaveThroughTempFileReplacesTheOldSave) {
  const fs::path save = At("deduzizo_base.json");
  const fs::path temp = At("deduzizo_base.json.tmp");
  ASSERT_TRUE(files::WriteText(save, "{\"ids\":[\"old\"]}"));
  ASSERT_TRUE(files::WriteTextDurable(temp, "{\"ids\":[\"new\"]}"));
  LogCapture log;
  EXPECT_TRUE(files::Move(temp, save));
  EXPECT_EQ(files::ReadText(save), "{\"ids\":[\"new\"]}");
  EXPECT_FALSE(files::Exists(temp));
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(FilesTest, MoveIntoAnotherFolderAndToANewName) {
  fs::create_directory(At("other"));
  ASSERT_TRUE(files::WriteText(At("a"), "A"));
  EXPECT_TRUE(files::Move(At("a"), At("other") / "b"));
  EXPECT_EQ(files::ReadText(At("other") / "b"), "A");
  EXPECT_FALSE(files::Exists(At("a")));
}

// The failure must come before the target is touched, or a lost temporary file would cost the old
// save too.
TEST_F(FilesTest, MoveOfMissingSourceFailsAndLeavesTargetAlone) {
  ASSERT_TRUE(files::WriteText(At("target"), "kept"));
  LogCapture log;
  EXPECT_FALSE(files::Move(At("missing"), At("target")));
  EXPECT_EQ(ErrorCount(log), 1);
  EXPECT_EQ(files::ReadText(At("target")), "kept");
}

// Success means that nothing is at the path afterwards, so a second delete and a missing parent
// folder both succeed silently.
TEST_F(FilesTest, DeleteSucceedsWhenTheFileIsGoneAfterwards) {
  ASSERT_TRUE(files::WriteText(At("file"), "x"));
  LogCapture log;
  EXPECT_TRUE(files::Delete(At("file")));
  EXPECT_FALSE(files::Exists(At("file")));
  EXPECT_TRUE(files::Delete(At("file")));  // never existed any more
  EXPECT_TRUE(files::Delete(At("no-folder/file")));
  EXPECT_TRUE(log.Records().empty());
}

// The folder is empty, which std::filesystem::remove would delete, so being refused here is a rule
// of Delete itself.
TEST_F(FilesTest, DeleteRefusesAFolder) {
  fs::create_directory(At("folder"));
  LogCapture log;
  EXPECT_FALSE(files::Delete(At("folder")));
  EXPECT_EQ(ErrorCount(log), 1);
  EXPECT_TRUE(fs::is_directory(At("folder")));
}

TEST_F(FilesTest, ExistsForFilesAndFolders) {
  ASSERT_TRUE(files::WriteText(At("file"), ""));
  EXPECT_TRUE(files::Exists(At("file")));
  EXPECT_TRUE(files::Exists(temp_.Path()));
  EXPECT_FALSE(files::Exists(At("missing")));
  // The parent is a regular file, so the lookup cannot succeed; that counts as not there.
  EXPECT_FALSE(files::Exists(At("file/below-a-file")));
}

}  // namespace
}  // namespace dz
