// EnvRewardedTrigger: a stand in the world that gives cash, or the rewarded lock of the
// player's base, for a rewarded video. Standing in it fills a bar for fillDuration seconds;
// the video follows, and the reward hides the stand. A cash stand therefore pays once per
// run; the lock stand is shown again by the rewarded lock when that lock ends.
#pragma once

#include <vector>

#include "platform/content/json_enum.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/image.h"

namespace dz {

enum class RewardType { Coins = 0, BaseLock = 1 };
DZ_JSON_ENUM(RewardType, {{RewardType::Coins, "Coins"}, {RewardType::BaseLock, "BaseLock"}})

class EnvRewardedTrigger : public Component {
 public:
  RewardType rewardType = RewardType::Coins;
  int rewardAmount = 0;
  Ref<Image> fillBar;
  float fillDuration = 5;
  bool isFilling = false;  // blocks a new fill while set; only ever cleared
  Event<> onFillComplete;  // a BaseLock reward was granted
  // Content cannot subscribe to onFillComplete: these objects are shown when it is raised
  // (the scene brings up the rewarded lock stand this way).
  std::vector<Ref<GameObject>> showOnFillComplete;
  float currentFillAmount = 0;
  bool playerInTrigger = false;
  // The HUD piece holding the bar, shown while the player stands inside.
  Ref<GameObject> barPanel;

  static constexpr const char* kLockPlacement = "bas_lock";
  static constexpr const char* kCashPlacement = "csh_env";

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  Routine FillBarCoroutine();
  void ResetBar();
  void OnFillComplete();
  void GiveReward();

  static void Fields(FieldList<EnvRewardedTrigger>& f) {
    f("rewardType", &EnvRewardedTrigger::rewardType)("rewardAmount", &EnvRewardedTrigger::rewardAmount)(
        "fillBar", &EnvRewardedTrigger::fillBar)("fillDuration", &EnvRewardedTrigger::fillDuration)(
        "showOnFillComplete", &EnvRewardedTrigger::showOnFillComplete)(
        "barPanel", &EnvRewardedTrigger::barPanel);
  }

 private:
  void SetBar(float fill);
  void ShowPanel(bool visible);
  RoutineHandle fill_;
};

}  // namespace dz
