// The hub's calls on the player character: the respawn flow and the backpack's weapon. The
// economy does not see the player; the character manager holds it.
#include "economy/game_manager.h"

#include <functional>

#include "ads/ads_manager.h"
#include "ads/ad_calls.h"
#include "platform/ui/bind_click.h"
#include "flow/character_manager.h"
#include "platform/foundation/log.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

CharacterController* MainPlayerBody() {
  CharacterManager* characters = CharacterManager::Instance.get();
  GameObject* player = characters ? characters->MainPlayer.get() : nullptr;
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
    if (CharacterController* body = MainPlayerBody()) body->set_enabled(false);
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
  CharacterManager* characters = CharacterManager::Instance.get();
  GameObject* player = characters ? characters->MainPlayer.get() : nullptr;
  if (Transform* point = RespawnPosition.get(); point && player) {
    player->transform().set_position(point->position());
    player->transform().set_rotation(point->rotation());
  }
  if (CharacterController* body = MainPlayerBody()) body->set_enabled(true);
  if (GameObject* button = RespawnButton.get()) button->SetActive(false);
}

void GameManager::SelectWeapon(int index) {
  if (CharacterManager* characters = CharacterManager::Instance.get()) characters->EquipWeapon(index);
}

}  // namespace dz
