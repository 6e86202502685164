// Sitting down at a table and standing up again, and what leaving does to a game.
#include <fmt/format.h>

#include "hud/ui_handler.h"
#include "platform/foundation/log.h"
#include "platform/core/transform.h"
#include "player/third_person_controller.h"
#include "tablegame/adcountdown.h"
#include "tablegame/board_manager.h"
#include "tablegame/shown.h"
#include "tablegame/camera_blend_listener.h"
#include "tablegame/chair_trigger.h"
#include "tablegame/table_controller.h"
#include "tablegame/toss_animation_controller.h"
#include "tablegame/turn_popup_ui.h"

namespace dz {
TableController* BoardManager::CurrentTable() const { return currentTable.get(); }

void BoardManager::SetCurrentChair(ChairTrigger* chair) {
  // While seated the chair and table stay those sat at: a neighbouring chair's volume (or
  // the seat teleport's leave and enter) must not move the game to another table.
  if (isPlayerSitting) return;
  currentChair = Ref<ChairTrigger>(chair);
  if (!chair) return;
  currentTable = chair->table;
  if (TableController* table = currentTable.get()) Log::Message("Current Table Set: " + table->gameObject().name());
}

void BoardManager::ClearChair(ChairTrigger* chair) {
  if (isPlayerSitting || !chair || currentChair.get() != chair) return;
  currentChair.reset();
  currentTable.reset();
}

void BoardManager::SitandStart() {
  ChairTrigger* chair = currentChair.get();
  ThirdPersonController* character = Player();
  if (!chair) {
    Log::Message("No chair nearby to sit");
    return;
  }
  if (isPlayerSitting) return;  // already on the way to the seat
  if (!character) {
    Log::Warning("No player to seat");
    return;
  }
  Transform* seat = chair->SitTransform();
  Log::Message("Sit Transform = " + (seat ? fmt::format("{} ({:.2f}, {:.2f}, {:.2f})", seat->gameObject().name(),
                                                        seat->position().x, seat->position().y, seat->position().z)
                                          : std::string("null")));
  isPlayerSitting = true;
  if (UI_Handler* hud = TableHud()) {
    SetShown(hud->PlayerControls, false);
    SetShown(hud->PlayButton, false);
  }
  SetShown(chair->mesh, false);
  // The board tilts up for trap making once the board camera has arrived; once the toss has
  // begun (or the player has left) the tilt is no longer wanted.
  WhenCameraArrives([](BoardManager& game) {
    if (TableController* table = game.CurrentTable()) table->PlayBoardAnimation();
  });
  character->SitAtPoint(seat, chair->RootTransform());
}

void BoardManager::StandandExit() {
  if (!currentChair) {
    Log::Message("No chair nearby to sit");
    return;
  }
  if (ThirdPersonController* character = Player()) character->StandUp();
}

void BoardManager::HandleSitEnterDone() {
  Log::Message("BoardManager: Player fully seated");
  if (UI_Handler* hud = TableHud()) SetShown(hud->ExitButton, true);
  StartRoutine(PlayTrapThenStartGame());
}

void BoardManager::HandleSitExitDone() {
  Log::Message("BoardManager: Player fully stood up");
  isPlayerSitting = false;
  if (UI_Handler* hud = TableHud()) {
    SetShown(hud->PlayerControls, true);
    SetShown(hud->ExitButton, false);
    SetShown(hud->PlayButton, false);
  }
  if (ChairTrigger* chair = currentChair.get()) SetShown(chair->mesh, true);
  EndGameInProgress();
  if (TableController* table = currentTable.get()) {
    if (CurrentState == GameState::TrapMaking) {
      // The trap stays as far as it got: the next game at this table carries on with it.
      table->ResetBoard();
    } else {
      ResetTable(*table);
    }
    for (const Ref<VirtualCamera>* camera : {&table->boardCam, &table->roundplayCam, &table->tossplayCam})
      table->DeactivateCamera(*camera);
    table->ResetInitialization();
  }
  ResetHealths();
  currentTable.reset();
  SetState(GameState::None);
  // The chair stays current while the player still stands in its volume; otherwise the
  // next chair entered sets it.
  if (ChairTrigger* chair = currentChair.get(); chair && chair->playerInTrigger) currentTable = chair->table;
  else currentChair.reset();
}

void BoardManager::ResetTable(TableController& table) {
  table.ResetTilesChips();
  table.ClearBombList();
  table.ResetBoard();
  table.HighlightPlayerBoard(false);
  table.HighlightAIBoard(false);
}

void BoardManager::EndGameInProgress() {
  // The toss, the opponent's move, the turn switch and the post-pop-up wait all run here.
  StopAllRoutines();
  CameraBlendListener::ClearPending();
  DetachPopupListeners();
  popupListener_ = nullptr;
  tossResultReady_ = false;
  turnPhase = TurnPhase::Waiting;
  UI_Handler* hud = TableHud();
  if (!hud) return;
  if (auto* popup = TablePopup()) popup->gameObject().SetActive(false);
  if (GameObject* go = hud->adCountdown.get()) {
    if (auto* countdown = go->GetComponent<Adcountdown>()) countdown->OnCountdownFinished = nullptr;
    go->SetActive(false);
  }
  if (GameObject* go = hud->tossAnimation.get()) {
    if (auto* toss = go->GetComponent<TossAnimationController>()) toss->OnTossFinished = nullptr;
    go->SetActive(false);
  }
}

}  // namespace dz
