// A purchase still walking home when the game quits, goes to the background, leaves the
// scene or is killed is not lost: it is in the saved base at the next start, or, with no
// slot to save it in, paid back.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "economy/economy_scene.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

using test::EconomyScene;
using test::QuietRoad;

class BaseArrivalsTest : public test::EconomyTest {};

std::vector<std::string> Kinds(const test::SceneBase& base) {
  std::vector<std::string> kinds;
  for (const BaseSlot* slot : base.slots) {
    if (slot->isOccupied && slot->AssignedDeduzIzoData) {
      kinds.push_back(slot->AssignedDeduzIzoData->displayName);
    }
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

TEST_F(BaseArrivalsTest, APurchaseOnItsWayWhenTheGameEndsIsSavedOrPaidBack) {
  // Leaving the scene ends its objects without a quit or a pause; a kill ends nothing, so
  // the next start finds the files as they were at that moment.
  enum class End { Quit, Pause, LeaveScene, Kill };
  struct Case {
    const char* what;
    End end;
    bool afterRestore;  // bought once the restore window had closed
    bool slotTakenMeanwhile;
    std::vector<std::string> nextRunHolds;
    int savedCash;  // before the next start's credit
  };
  const std::vector<std::string> both{"Lirili", "Pip"};
  const std::vector<std::string> pipOnly{"Pip"};
  const std::vector<std::string> zorbo{"Pip", "Zorbo"};
  const Case cases[] = {
      {"quit", End::Quit, true, false, both, 900},
      {"pause, then the system ends the game", End::Pause, true, false, both, 900},
      {"quit, its slot taken by a carried one", End::Quit, true, true, zorbo, 1000},
      {"pause, its slot taken by a carried one", End::Pause, true, true, zorbo, 1000},
      {"leaving the scene", End::LeaveScene, true, false, both, 900},
      {"leaving the scene, its slot taken", End::LeaveScene, true, true, zorbo, 1000},
      {"killed", End::Kill, true, false, both, 900},
      {"killed, its slot taken by a carried one", End::Kill, true, true, zorbo, 1000},
      // A purchase is no restored DeduzIzo: the restore's window does not keep it out.
      {"quit during the restore", End::Quit, false, false, both, 900},
      {"killed during the restore", End::Kill, false, false, both, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EconomyScene& s = Restart(QuietRoad());
    s.inventory->ClearSavedFile();  // the cases share the data folder
    if (c.afterRestore) {
      s.RunFor(3);
      ASSERT_TRUE(s.inventory->canSaveNow);
    }
    s.inventory->canSaveNow = true;  // the Pip already at home is in the saved list
    s.PlaceInSlot(s.home, 0, "Pip");
    s.inventory->canSaveNow = c.afterRestore;
    s.SetCash(1000);
    DeduzIzoController& bought = s.SpawnOnRoad("Lirili");
    s.Step();
    s.Move(s.player, bought.transform().position());
    ASSERT_TRUE(s.Press(s.buy));
    ASSERT_EQ(s.Cash(), 900);
    if (c.slotTakenMeanwhile) s.PlaceInSlot(s.home, 1, "Zorbo");
    s.RunFor(0.5);
    ASSERT_TRUE(bought.IsIn<DeduzIzoBoughtState>()) << "still on its way";

    std::optional<std::string> fileAtKill;
    switch (c.end) {
      case End::Quit:
        s.engine().Quit();
        break;
      case End::Pause:
        s.engine().SetApplicationPaused(true);
        EXPECT_EQ(s.Cash(), c.savedCash);
        EXPECT_EQ(s.home.base->ReservedSlotCount(), 0);  // settled now, not on resuming
        break;
      case End::LeaveScene:
        break;
      case End::Kill:
        fileAtKill = files::ReadText(s.inventory->SavePath());
        ASSERT_TRUE(fileAtKill.has_value());
        break;
    }
    // The next start (the test world's restart keeps only what reached the disk).
    const std::filesystem::path file = s.inventory->SavePath();
    scene.reset();
    world.Restart();
    if (fileAtKill) {
      ASSERT_TRUE(files::WriteText(file, *fileAtKill));  // undoes what the scene's end saved
    }
    EconomyScene& next = Build(QuietRoad());
    next.RunFor(3.2);
    EXPECT_EQ(Kinds(next.home), c.nextRunHolds);
    EXPECT_EQ(next.Cash(), c.savedCash + GameManager::kStartCredit);
    EXPECT_TRUE(next.inventory->Incoming().empty());  // placed or paid back, once
  }
}

// Cash and base change together: while either cannot be written, nothing is bought.
TEST_F(BaseArrivalsTest, BuyingIsRefusedWhileTheGameCannotBeSaved) {
  struct Case {
    const char* what;
    const char* blocked;  // the file a folder stands in for
    bool isCleared;       // the folder goes again during the run
  };
  const Case cases[] = {
      // First: the preference store has not written its file yet.
      {"the preferences cannot be saved", "prefs.sqlite", true},
      {"an unreadable base file, kept in memory only", "deduzizo_base.json", false},
      {"a save that fails", "deduzizo_base.json.tmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path blocked = world.folder() / c.blocked;
    std::filesystem::remove(blocked);  // an earlier case's purchase wrote it
    std::filesystem::create_directory(blocked);
    EconomyScene& s = Restart(QuietRoad());
    s.RunFor(3);
    s.SetCash(1000);
    DeduzIzoController& pip = s.SpawnOnRoad("Pip");
    s.Step();
    s.Move(s.player, pip.transform().position());
    ASSERT_TRUE(s.Press(s.buy));
    EXPECT_EQ(s.Notice(), BaseManager::kCannotSaveNotice);
    EXPECT_EQ(s.Cash(), 1000);
    EXPECT_TRUE(pip.IsRoaming());
    EXPECT_EQ(s.home.base->ReservedSlotCount(), 0);
    EXPECT_TRUE(s.inventory->Incoming().empty());
    EXPECT_EQ(files::ReadText(s.inventory->SavePath()).value_or(R"({"ids":[]})"),
              R"({"ids":[]})");  // nothing on its way in the file either

    std::filesystem::remove(blocked);
    if (c.isCleared) {  // the next purchase goes through, and its record is on the disk
      ASSERT_TRUE(s.Press(s.buy));
      EXPECT_EQ(s.Cash(), 900);
      EXPECT_EQ(files::ReadText(s.inventory->SavePath()),
                R"({"ids":[],"incoming":[{"id":"Pip","paid":100}]})");
    }
  }
}

}  // namespace
}  // namespace dz
