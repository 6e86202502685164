// The respawn flow. The economy does not see the player: it moves the main player's object,
// whose handle the character manager gives the hub.
#include "economy/game_manager.h"

#include <functional>

#include "ads/ads_manager.h"
#include "ads/ad_calls.h"
#include "platform/ui/bind_click.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

CharacterController* BodyOf(const Ref<GameObject>& player) {
  return player ? player->GetComponent<CharacterController>() : nullptr;
}

}  // namespace

void GameManager::BindRespawnButton() {
  Button* button = RespawnButton ? RespawnButton->GetComponent<Button>() : nullptr;
  BindClick<GameManager>(Ref<Button>(button), *this, [](GameManager& hub) { hub.RespawnPlayer(); });
}

void GameManager::RespawnPlayer() {
  std::function<void()> onReward = [self = Ref<GameManager>(this)] {
    GameManager* hub = self.get();
    if (!hub) return;
    if (CharacterController* body = BodyOf(hub->MainPlayer)) body->set_enabled(false);
    hub->Invoke("Respawn", kRespawnDelaySeconds, [self] {
      if (GameManager* h = self.get()) h->Respawn();
    });
  };
  // The button is the player's way out of a locked base: it never does nothing.
  if (AdsManager* ads = AdsManager::instance.get(); ads && !ads->IsRewardedAdReady()) {
    if (AdsManager::HasAdvertNetwork()) {
      ads->TellNoRewardedAd();  // the button stays for another go once a video has loaded
      return;
    }
    Log::Message("No advert network in this run: the respawn comes without a video");
    onReward();
    return;
  }
  if (!menu_ads::ShowRewardedAd("player_respawn", onReward)) onReward();  // no ads facade
}

void GameManager::Respawn() {
  GameObject* player = MainPlayer.get();
  if (Transform* point = RespawnPosition.get(); point && player) {
    player->transform().set_position(point->position());
    player->transform().set_rotation(point->rotation());
  }
  if (CharacterController* body = BodyOf(MainPlayer)) body->set_enabled(true);
  if (GameObject* button = RespawnButton.get()) button->SetActive(false);
}

}  // namespace dz
