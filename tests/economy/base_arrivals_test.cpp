// A purchase still walking home when the game quits or goes to the background is not lost:
// it is in the saved base at the next start, or, with no slot to save it in, paid back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "economy/economy_scene.h"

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

TEST_F(BaseArrivalsTest, APurchaseOnItsWayAtQuitOrPauseIsSavedOrPaidBack) {
  enum class End { Quit, Pause };
  struct Case {
    const char* what;
    End end;
    bool afterRestore;   // bought once the restore window had closed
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
      // The list takes no additions until the restore is over: the price comes back.
      {"quit during the restore", End::Quit, false, false, pipOnly, 1000},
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

    if (c.end == End::Quit) {
      s.engine().Quit();
    } else {
      s.engine().SetApplicationPaused(true);
      EXPECT_EQ(s.Cash(), c.savedCash);
      EXPECT_EQ(s.home.base->ReservedSlotCount(), 0);  // settled now, not on resuming
    }
    // The next start (the test world's restart keeps only what reached the disk).
    EconomyScene& next = Restart(QuietRoad());
    next.RunFor(3.2);
    EXPECT_EQ(Kinds(next.home), c.nextRunHolds);
    EXPECT_EQ(next.Cash(), c.savedCash + GameManager::kStartCredit);
  }
}

}  // namespace
}  // namespace dz
