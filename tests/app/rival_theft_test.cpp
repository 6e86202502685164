// The rivals on the shipped gameplay scene: a saved base left with its door open loses
// DeduzIzos to rivals, the player is told, and the saved list forgets what was taken; the
// rivals' own sales pay the rivals, not the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless_session.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/detection_handler.h"
#include "economy/env_rewarded_trigger.h"
#include "economy/game_manager.h"
#include "hud/ui_handler.h"
#include "platform/content/json.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/ui/text.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kRestoredAfterSeconds = 4;  // the restore waits 1.5 s, the saving 1.5 s more
constexpr double kTheftWithinSeconds = 90;

// Null when no base is marked as the player's, so callers check before use.
BaseManager* PlayerBase(Engine& engine) {
  for (BaseManager* base : engine.FindObjectsOfType<BaseManager>()) {
    if (base->isPlayerBase) return base;
  }
  return nullptr;
}

// The banner's text counts as a notice just while the banner is active in the scene. A missing
// HUD, banner or text gives an empty string, so this can be called on any frame.
std::string Notice() {
  UI_Handler* hud = UI_Handler::Instance.get();
  GameObject* banner = hud ? hud->Notification_obj.get() : nullptr;
  Text* text = hud ? hud->Notification_Text.get() : nullptr;
  return banner && text && banner->activeInHierarchy() ? text->text : std::string();
}

TEST(RivalTheftTest, RivalRobsTheSavedBaseThroughAnOpenDoor) {
  test::TempFolder folder;
  const std::vector<std::string> saved{"Pipsqueak Doodle", "Wobbly Bap", "Snoozle Pom"};
  std::ofstream(folder.Path() / "deduzizo_base.json")
      << R"({"ids": ["Pipsqueak Doodle", "Wobbly Bap", "Snoozle Pom"]})";
  OpenedSession opened = test::OpenHeadless(folder.Path(), 3);
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Engine& engine = opened.session->engine();
  engine.RunFor(kRestoredAfterSeconds, kFrame);
  BaseManager* home = PlayerBase(engine);
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->OccupiedSlotCount(), 3);
  home->UnlockNow();

  bool noticed = false;
  for (double t = 0; t < kTheftWithinSeconds && home->OccupiedSlotCount() == 3; t += kFrame) {
    engine.Step(kFrame);
    noticed = noticed || Notice() == DetectionHandler::kStealNotice;
  }
  ASSERT_EQ(home->OccupiedSlotCount(), 2) << "no theft within " << kTheftWithinSeconds << " s";
  engine.Step(kFrame);
  EXPECT_TRUE(noticed || Notice() == DetectionHandler::kStealNotice);
  opened.session->Close();

  const auto file = ReadJsonFile(folder.Path() / "deduzizo_base.json");
  ASSERT_TRUE(file.has_value());
  std::vector<std::string> left = (*file)["ids"].get<std::vector<std::string>>();
  EXPECT_EQ(left.size(), 2u) << file->dump();
  for (const std::string& kind : left) {
    EXPECT_NE(std::find(saved.begin(), saved.end(), kind), saved.end()) << kind;
  }
}

// An idle player only watches: the rivals fill their bases and sell their cheapest to make
// room, and the player's cash stays what the hub credited at the start plus the cash
// stands the player happens to stand in (a stand that paid hides itself).
TEST(RivalTheftTest, RivalsMakeRoomSalesLeaveAnIdlePlayersCashAlone) {
  test::TempFolder folder;
  OpenedSession opened = test::OpenHeadless(folder.Path(), 1);
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Engine& engine = opened.session->engine();
  LogCapture log;
  engine.Step(kFrame);
  GameManager* hub = GameManager::instance.get();
  ASSERT_NE(hub, nullptr);
  const int startCash = hub->PlayerCash();
  std::vector<Ref<EnvRewardedTrigger>> cashStands;
  for (EnvRewardedTrigger* stand : engine.FindObjectsOfType<EnvRewardedTrigger>()) {
    if (stand->rewardType == RewardType::Coins) cashStands.emplace_back(stand);
  }
  engine.RunFor(180, kFrame);
  EXPECT_GT(log.Count("SELL EXISTING TO MAKE SPACE"), 0) << "no rival sold to make room";
  int rewards = 0;
  for (const Ref<EnvRewardedTrigger>& stand : cashStands) {
    if (stand && !stand->gameObject().activeSelf()) rewards += stand->rewardAmount;
  }
  EXPECT_EQ(hub->PlayerCash(), startCash + rewards);
  opened.session->Close();
}

}  // namespace
}  // namespace dz
