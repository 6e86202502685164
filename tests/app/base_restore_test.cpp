// The player's base survives a restart: DeduzIzos bought into it in one run stand in its
// slots again in the next run on the same data folder, and purchases still on their way when
// the scene reloads (a table game's end) are not lost. Runs the shipped gameplay scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/headless_session.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "economy/floor_unlock_stand.h"
#include "economy/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Steps whole frames and drops any fraction of one: 9 seconds make 540 steps.
void RunSeconds(Engine& engine, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Step(kFrame);
}

BaseManager* PlayerBase(Engine& engine) {
  for (BaseManager* base : engine.FindObjectsOfType<BaseManager>()) {
    if (base->isPlayerBase) return base;
  }
  return nullptr;
}

// Sorted, so two bases compare equal when they hold the same kinds, whichever slots these stand
// in. Duplicates stay in the list, so the numbers of each kind must agree as well.
std::vector<std::string> KindsInSlots(const BaseManager& base) {
  std::vector<std::string> kinds;
  for (const BaseFloor& floor : base.floors) {
    for (const Ref<BaseSlot>& slot : floor.slots) {
      if (slot && slot->isOccupied && slot->AssignedDeduzIzoData) {
        kinds.push_back(slot->AssignedDeduzIzoData->displayName);
      }
    }
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

OpenedSession OpenOn(const std::filesystem::path& folder) { return test::OpenHeadless(folder, 11); }

// Buys up to `count` roaming DeduzIzos into the player's base; their kinds, sorted.
std::vector<std::string> Buy(Engine& engine, BaseManager& home, int count) {
  std::vector<std::string> kinds;
  for (DeduzIzoController* d : engine.FindObjectsOfType<DeduzIzoController>()) {
    if (static_cast<int>(kinds.size()) == count) break;
    if (!d->IsRoaming()) continue;
    d->BuyDeduzIzo(&home);
    if (d->IsBeingBought) kinds.push_back(d->deduzIzoStats->displayName);
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

TEST(BaseRestoreTest, PurchasesOnTheirWayWhenTheSceneReloadsStandInTheSlotsAfterwards) {
  test::TempFolder folder;
  OpenedSession opened = OpenOn(folder.Path());
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Engine& engine = opened.session->engine();
  RunSeconds(engine, 9);  // the restore is over and a few DeduzIzos walk the road
  BaseManager* home = PlayerBase(engine);
  ASSERT_NE(home, nullptr);
  GameManager::instance->set_PlayerCash(2000000000);
  const std::vector<std::string> bought = Buy(engine, *home, 2);
  ASSERT_EQ(bought.size(), 2u);
  ASSERT_EQ(home->ReservedSlotCount(), 2);  // still on their way
  SceneManager::LoadScene("GamePlay");  // as the end screen's button does
  RunSeconds(engine, 5);
  home = PlayerBase(engine);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(KindsInSlots(*home), bought);
  opened.session->Close();
}

// The player stands at the stand in the base and presses the button it offers: the upper
// floor opens, and a restart finds it open.
TEST(BaseRestoreTest, TheUnlockStandOpensTheUpperFloorForGood) {
  test::TempFolder folder;
  {
    OpenedSession opened = OpenOn(folder.Path());
    ASSERT_TRUE(opened.session) << opened.failure.message;
    Engine& engine = opened.session->engine();
    RunSeconds(engine, 1);
    BaseManager* home = PlayerBase(engine);
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->floors.size(), 2u);
    ASSERT_TRUE(home->floors[1].isLocked);
    GameObject* standObject = home->_FloorUnlockStand.get();
    ASSERT_NE(standObject, nullptr);
    FloorUnlockStand* stand = standObject->GetComponent<FloorUnlockStand>();
    ASSERT_NE(stand, nullptr);
    Button* button = stand->unlockButton.get();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->gameObject().activeInHierarchy());
    GameObject* player = engine.Find("Player");
    ASSERT_NE(player, nullptr);
    player->transform().set_position(standObject->transform().position());
    RunSeconds(engine, 0.5);
    ASSERT_TRUE(button->gameObject().activeInHierarchy());
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(home->floors[1].isLocked);
    ASSERT_FALSE(home->floors[1].slots.empty());
    EXPECT_TRUE(home->CompareSlot(*home->floors[1].slots[0]));  // its slots take DeduzIzos
    EXPECT_FALSE(standObject->activeSelf());
    opened.session->Close();
  }
  OpenedSession again = OpenOn(folder.Path());
  ASSERT_TRUE(again.session) << again.failure.message;
  RunSeconds(again.session->engine(), 1);
  BaseManager* home = PlayerBase(again.session->engine());
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->floors[1].isLocked);
  again.session->Close();
}

TEST(BaseRestoreTest, BoughtDeduzIzosStandInTheSlotsAgainAfterARestart) {
  test::TempFolder folder;
  std::vector<std::string> bought;
  {
    OpenedSession opened = OpenOn(folder.Path());
    ASSERT_TRUE(opened.session) << opened.failure.message;
    Engine& engine = opened.session->engine();
    RunSeconds(engine, 9);  // a few DeduzIzos on the road
    BaseManager* home = PlayerBase(engine);
    ASSERT_NE(home, nullptr);
    GameManager* hub = GameManager::instance.get();
    ASSERT_NE(hub, nullptr);
    // Enough cash that prices should not limit the purchases, and still within a signed 32-bit
    // int.
    hub->set_PlayerCash(2000000000);
    int purchases = 0;
    for (DeduzIzoController* d : engine.FindObjectsOfType<DeduzIzoController>()) {
      if (purchases == 3) break;
      if (!d->IsRoaming()) continue;
      d->BuyDeduzIzo(home);
      // Counts a purchase only if it took effect: a refused one adds 0 and the loop tries the
      // next.
      purchases += d->IsBeingBought;
    }
    ASSERT_EQ(purchases, 3);
    RunSeconds(engine, 40);  // they walk home
    bought = KindsInSlots(*home);
    // Fails here if one of the three has not reached its slot after the 2400 frames.
    ASSERT_EQ(bought.size(), 3u);
    // The first session must be closed before the second opens the same folder. `home`, `hub` and
    // `engine` belong to it and end with this block.
    opened.session->Close();
  }
  OpenedSession again = OpenOn(folder.Path());
  ASSERT_TRUE(again.session) << again.failure.message;
  Engine& engine = again.session->engine();
  RunSeconds(engine, 5);
  BaseManager* home = PlayerBase(engine);
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(KindsInSlots(*home), bought);
  again.session->Close();
}

}  // namespace
}  // namespace dz
