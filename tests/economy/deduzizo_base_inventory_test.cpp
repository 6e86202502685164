/*
 * Runs the player's saved DeduzIzo list against real files in the test world's folder and checks
 * both the list in memory and the exact text on disk. Each test creates an inventory that loads as
 * it is added, changes it, then reads the file back; a world restart stands for the next run. The
 * later tests put something unusual at the save path or its temporary path, to pin down when a
 * save is refused, retried or preceded by a backup. What is planted before the inventory is
 * created affects the load, and what is planted afterwards affects only the saves.
 */
#include "economy/deduzizo_base_inventory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>

#include "platform/foundation/log.h"
#include "platform/storage/storage.h"
#include "support/game_world.h"

namespace dz {
namespace {

class BaseInventoryTest : public ::testing::Test {
 protected:
  // The folder must be set before Make, because the inventory looks for its file as soon as the
  // component is added.
  void SetUp() override { DataFolder::SetPath(world.folder()); }
  void TearDown() override { DataFolder::SetPath({}); }

  // A fresh inventory, as at the start of a run; loads in Awake.
  DeduzIzoBaseInventory& Make(bool ready = true) {
    auto& inventory =
        world.engine().CreateObject("Inventory").AddComponent<DeduzIzoBaseInventory>();
    // Set after the load has already run, so the flag affects only later changes. Passing false
    // imitates the time while the base is still being restored.
    inventory.canSaveNow = ready;
    return inventory;
  }
  std::filesystem::path File() const { return world.folder() / "deduzizo_base.json"; }
  std::optional<std::string> FileText() const { return files::ReadText(File()); }
  std::filesystem::path BadCopy() const { return world.folder() / "deduzizo_base.json.bad"; }

  test::GameWorld world;
};

TEST_F(BaseInventoryTest, MissingFileIsAnEmptyBaseAndNothingIsWrittenUntilAChange) {
  DeduzIzoBaseInventory& inventory = Make();
  world.engine().Step(1.0 / 60);
  EXPECT_TRUE(inventory.CurrentIds().empty());
  // Loading nothing leaves the list clean, so this flush has nothing to write and creates no file.
  inventory.SaveIfDirty();
  EXPECT_FALSE(files::Exists(File()));
  inventory.AddPlaced("Pip");
  EXPECT_EQ(FileText(), R"({"ids":["Pip"]})");
}

TEST_F(BaseInventoryTest, PlacementsAndRemovalsRoundTripAcrossARestart) {
  {
    DeduzIzoBaseInventory& inventory = Make();
    inventory.AddPlaced("Pip");
    inventory.AddPlaced("Pip");
    inventory.AddPlaced("Zorbo ✨");
    EXPECT_TRUE(inventory.RemoveOne("Pip"));
    EXPECT_FALSE(inventory.RemoveOne("pip"));  // exact, case-sensitive
    EXPECT_FALSE(inventory.RemoveOne("Nobody"));
  }
  // Two Pips minus one leaves one, since a removal takes a single occurrence. The text is checked
  // before the restart, so it comes from the changes themselves and not from a flush at shutdown.
  EXPECT_EQ(FileText(), R"({"ids":["Pip","Zorbo ✨"]})");
  world.Restart();
  DeduzIzoBaseInventory& inventory = Make(false);
  EXPECT_EQ(inventory.CurrentIds(), (std::vector<std::string>{"Pip", "Zorbo ✨"}));
}

TEST_F(BaseInventoryTest, AdditionsWaitForTheRestoreToFinish) {
  DeduzIzoBaseInventory& inventory = Make(false);
  inventory.AddPlaced("Pip");
  inventory.AddPlaced("");
  EXPECT_TRUE(inventory.CurrentIds().empty());
  // Opening the gate does not bring back the earlier Pip: an addition made too soon is dropped,
  // not queued. The empty id is refused even with the gate open.
  inventory.canSaveNow = true;
  inventory.AddPlaced("");
  EXPECT_TRUE(inventory.CurrentIds().empty());
}

TEST_F(BaseInventoryTest, FileTextReadingTable) {
  struct Case {
    const char* text;
    bool ok;
    std::vector<std::string> ids;
    std::vector<IncomingPurchase> incoming = {};
  };
  // One bad entry rejects the whole text. A price must be a whole number from 0 to 2147483647, so
  // 0 passes while -1, 1.5 and 2147483648 fail. The ids array is required in an object and
  // incoming is optional, yet a bare null counts as a valid empty save.
  const Case cases[] = {
      {R"({"ids":["a"],"incoming":[{"id":"b","paid":100},{"id":"b","paid":0}]})", true, {"a"},
       {{"b", 100}, {"b", 0}}},
      {R"({"ids":[],"incoming":[]})", true, {}},
      {R"({"ids":[],"incoming":[{"id":"b"}]})", false, {}},
      {R"({"ids":[],"incoming":[{"id":"b","paid":-1}]})", false, {}},
      {R"({"ids":[],"incoming":[{"id":"b","paid":2147483648}]})", false, {}},
      {R"({"ids":[],"incoming":[{"id":"b","paid":1.5}]})", false, {}},
      {R"({"ids":[],"incoming":["b"]})", false, {}},
      {R"({"ids":[],"incoming":{}})", false, {}},
      {R"({"ids":[]})", true, {}},
      {R"({"ids":["a","b"],"extra":1})", true, {"a", "b"}},
      {R"({"other":true})", false, {}},  // some other file written over the base
      {R"({"ids":null})", false, {}},
      {R"({})", false, {}},
      {"null", true, {}},
      {"", false, {}},
      {R"({"ids":["a",)", false, {}},
      {R"({"ids":[1]})", false, {}},
      {R"(["a"])", false, {}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto save = DeduzIzoBaseInventory::FromFileText(c.text, error);
    EXPECT_EQ(save.has_value(), c.ok) << c.text;
    if (save) {
      EXPECT_EQ(save->ids, c.ids) << c.text;
      EXPECT_EQ(save->incoming, c.incoming) << c.text;
    }
  }
}

// A purchase is on the disk from its payment on: recorded before the money is taken, moved
// into the list in the same save that places it, forgotten when its price comes back.
TEST_F(BaseInventoryTest, APurchaseOnItsWayIsInTheFileUntilItArrivesOrIsPaidBack) {
  DeduzIzoBaseInventory& inventory = Make(false);  // during the restore's window, too
  inventory.autosave = false;                       // a record is written whatever it says
  ASSERT_TRUE(inventory.RecordPurchase("Pip", 100));
  ASSERT_TRUE(inventory.RecordPurchase("Zorbo", 250));
  EXPECT_EQ(FileText(),
            R"({"ids":[],"incoming":[{"id":"Pip","paid":100},{"id":"Zorbo","paid":250}]})");
  inventory.autosave = true;
  // The arrival adds Pip to the list although canSaveNow is still false, unlike AddPlaced, which
  // ignores additions in that state.
  inventory.PurchaseArrived("Pip");
  EXPECT_EQ(FileText(), R"({"ids":["Pip"],"incoming":[{"id":"Zorbo","paid":250}]})");
  EXPECT_FALSE(inventory.DropPurchase("Pip"));  // arrived: nothing to pay back
  EXPECT_TRUE(inventory.DropPurchase("Zorbo"));
  EXPECT_EQ(FileText(), R"({"ids":["Pip"]})");  // as older versions wrote it

  std::filesystem::remove(File());
  // Saves go through the temporary path first, so a folder standing there blocks them.
  std::filesystem::create_directory(inventory.TempPath());  // every save fails
  EXPECT_FALSE(inventory.RecordPurchase("Brr", 1000));
  // A record that could not be written is taken back out of memory too, so a false result leaves
  // no trace of the purchase.
  EXPECT_TRUE(inventory.Incoming().empty());
  std::filesystem::remove(inventory.TempPath());
  EXPECT_TRUE(inventory.RecordPurchase("Brr", 1000));
}

TEST_F(BaseInventoryTest, IdenticalTextDoesNotTouchTheDisk) {
  DeduzIzoBaseInventory& inventory = Make();
  inventory.AddPlaced("Pip");
  // A day-old time stamp makes any rewrite visible, however coarse the file system's clock is.
  const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  std::filesystem::last_write_time(File(), old);
  inventory.MarkDirtyAndMaybeSave();  // the same list
  EXPECT_FALSE(inventory.IsDirty());
  EXPECT_EQ(std::filesystem::last_write_time(File()), old);  // neither rewritten nor replaced
  inventory.AddPlaced("Zorbo");
  EXPECT_NE(std::filesystem::last_write_time(File()), old);
}

TEST_F(BaseInventoryTest, ADamagedFileIsKeptAsABadCopyBeforeTheFirstSaveReplacesIt) {
  const char* const damaged[] = {
      R"({"ids":["Pip", oops)",
      R"({"Intr_timer_ad":30,"banner":true})",  // another file's values written over the base
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    world.Restart();
    // Clears the copy of the previous round, so the later check can only match this round's text.
    std::filesystem::remove(BadCopy());
    ASSERT_TRUE(files::WriteText(File(), text));
    // The capture has to exist before Make, because the load error is logged while the component
    // is being added.
    LogCapture log;
    DeduzIzoBaseInventory& inventory = Make();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DeduzIzoBaseInventory Load failed:"));
    EXPECT_TRUE(inventory.CurrentIds().empty());
    EXPECT_EQ(FileText(), text);  // untouched until a change
    inventory.AddPlaced("Zorbo");
    EXPECT_EQ(FileText(), R"({"ids":["Zorbo"]})");
    EXPECT_EQ(files::ReadText(inventory.BadCopyPath()), text);
    inventory.AddPlaced("Zorbo");  // later saves leave the bad copy alone
    EXPECT_EQ(files::ReadText(inventory.BadCopyPath()), text);
  }
}

// What stands at the save path while the game runs: each must come out of the run as it was.
TEST_F(BaseInventoryTest, AFileThatIsThereButCannotBeReadIsNeverSavedOver) {
  const struct {
    const char* name;
    std::function<void(const std::filesystem::path&)> plant;
  } cases[] = {
      {"a link that loops", [](const auto& f) { std::filesystem::create_symlink(f, f); }},
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a folder", [](const auto& f) { std::filesystem::create_directory(f); }},
      {"a file beyond any base",
       [](const auto& f) {
         std::ofstream(f) << R"({"ids":["Pip"]})";
         std::filesystem::resize_file(f, 64 * 1024 * 1024);  // sparse: no disk used
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant(File());
    // symlink_status looks at the link itself; following the looping link would fail instead of
    // giving its type.
    const auto before = std::filesystem::symlink_status(File());
    {
      LogCapture log;
      DeduzIzoBaseInventory& inventory = Make();
      EXPECT_TRUE(log.Contains(LogLevel::Error, "kept in memory only"));
      EXPECT_TRUE(inventory.IsMemoryOnly());
      inventory.AddPlaced("Zorbo");  // the run goes on in memory
      EXPECT_EQ(inventory.CurrentIds(), std::vector<std::string>{"Zorbo"});
      // Pausing and disabling both flush pending changes, so these two lines give the inventory
      // its chances to overwrite what was planted.
      world.engine().SetApplicationPaused(true);
      inventory.gameObject().SetActive(false);
    }
    EXPECT_EQ(std::filesystem::symlink_status(File()).type(), before.type());
    EXPECT_FALSE(files::Exists(BadCopy()));
    std::error_code ignored;
    if (before.type() == std::filesystem::file_type::regular) {
      // A save would have left a file of a few bytes in place of the 64 MiB.
      EXPECT_EQ(std::filesystem::file_size(File()), 64u * 1024 * 1024);
    }
    // The path must be free again before the next case plants its own object there.
    std::filesystem::remove_all(File(), ignored);
    world.Restart();
  }
}

TEST_F(BaseInventoryTest, ACompleteTemporaryFileIsLoadedWhenTheListIsMissing) {
  // Only the temporary file exists, as after a run that ended between writing it and moving it
  // into place.
  ASSERT_TRUE(files::WriteText(world.folder() / "deduzizo_base.json.tmp", R"({"ids":["Pip"]})"));
  DeduzIzoBaseInventory& inventory = Make();
  EXPECT_EQ(inventory.CurrentIds(), (std::vector<std::string>{"Pip"}));
  inventory.AddPlaced("Zorbo");
  EXPECT_EQ(FileText(), R"({"ids":["Pip","Zorbo"]})");
  EXPECT_FALSE(files::Exists(inventory.TempPath()));  // moved into place
}

TEST_F(BaseInventoryTest, AFailedSaveStaysPendingAndIsRetriedAtTheNextFlush) {
  DeduzIzoBaseInventory& inventory = Make();
  // With autosave off, AddPlaced only marks the list dirty and the pause makes the first attempt
  // to save. The blocking folder is created after Make; had it been there during the load, the
  // inventory would have become memory-only and never retried.
  inventory.autosave = false;
  // A folder where the file should be makes every save fail.
  std::filesystem::create_directory(File());
  inventory.AddPlaced("Pip");
  LogCapture log;
  world.engine().SetApplicationPaused(true);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "DeduzIzoBaseInventory Save failed:"));
  EXPECT_TRUE(inventory.IsDirty());
  world.engine().SetApplicationPaused(false);
  std::filesystem::remove(File());
  inventory.gameObject().SetActive(false);  // disabling flushes
  EXPECT_FALSE(inventory.IsDirty());
  EXPECT_EQ(FileText(), R"({"ids":["Pip"]})");
}

TEST_F(BaseInventoryTest, ClearSavedFileRewritesAnEmptyList) {
  DeduzIzoBaseInventory& inventory = Make();
  inventory.AddPlaced("Pip");
  LogCapture log;
  inventory.ClearSavedFile();
  EXPECT_TRUE(log.Contains("✅ Deleted save file at: "));
  EXPECT_TRUE(inventory.CurrentIds().empty());
  // The file stays in place holding an empty list, despite the logged message.
  EXPECT_EQ(FileText(), R"({"ids":[]})");
}

}  // namespace
}  // namespace dz
