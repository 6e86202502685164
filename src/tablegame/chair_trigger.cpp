/*
 * Reports the player's entering and leaving of a chair's volume to the table game, and shows or
 * hides the Play button to match.
 */
#include "tablegame/chair_trigger.h"

#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/physics/colliders.h"
#include "tablegame/board_manager.h"
#include "tablegame/shown.h"
#include "tablegame/table_controller.h"

namespace dz {
namespace {

void ShowPlayButton(bool shown) {
  if (UI_Handler* hud = UI_Handler::Instance.get()) SetShown(hud->PlayButton, shown);
}

}  // namespace

void ChairTrigger::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  playerInTrigger = true;
  BoardManager* game = BoardManager::Instance.get();
  if (game) game->SetCurrentChair(this);
  // Without a table game the button is shown all the same.
  ShowPlayButton(!(game && game->IsPlayerSitting()));
}

void ChairTrigger::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Kept up to date even while seated, when ClearChair ignores the call: HandleSitExitDone reads
  // it to decide whether this chair stays current.
  playerInTrigger = false;
  BoardManager* game = BoardManager::Instance.get();
  if (game) game->ClearChair(this);
  if (!(game && game->IsPlayerSitting())) ShowPlayButton(false);
}

DZ_REGISTER_COMPONENT(ChairTrigger);

}  // namespace dz
