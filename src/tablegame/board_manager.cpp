// The course of one game: trap making, toss, turns, hearts and the end.
#include "tablegame/board_manager.h"

#include <fmt/format.h>

#include "ads/game_round.h"
#include "economy/game_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"
#include "player/third_person_controller.h"
#include "tablegame/adcountdown.h"
#include "tablegame/board_ray.h"
#include "tablegame/bomb_chip_board.h"
#include "tablegame/camera_blend_listener.h"
#include "tablegame/plane.h"
#include "tablegame/shown.h"
#include "tablegame/table_controller.h"
#include "tablegame/table_hud_texts.h"
#include "tablegame/toss_animation_controller.h"
#include "tablegame/turn_popup_ui.h"

namespace dz {
namespace {

// Takes a pointer to member, so one helper serves the different HUD objects:
// &UI_Handler::adCountdown, for example, picks that object out of the current HUD. The result is
// null when the HUD, the object or the component is missing, and callers have to handle that.
template <class T>
T* HudPiece(Ref<GameObject> UI_Handler::*piece) {
  UI_Handler* hud = TableHud();
  GameObject* go = hud ? (hud->*piece).get() : nullptr;
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace

// Read afresh from Instance at each use instead of being kept, because the HUD can go away during
// a routine's waits. Null when there is none.
UI_Handler* TableHud() { return UI_Handler::Instance.get(); }
// Written before the screen is shown, so that it never shows the previous game's words.
static void WriteEndSummary(const Ref<Text> UI_Handler::*summary, const std::string& text) {
  UI_Handler* hud = TableHud();
  if (Text* shown = hud ? (hud->*summary).get() : nullptr) shown->text = text;
}
TurnPopupUI* TablePopup() { return HudPiece<TurnPopupUI>(&UI_Handler::TurnPopupUI); }

// The first board to wake becomes Instance. A later one destroys its own object and returns before
// it can replace Instance or the query below.
void BoardManager::Awake() {
  if (Instance && Instance.get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = Ref<BoardManager>(this);
  // Panels that open by themselves wait while the player sits at a table.
  GameRound::SetQuery([] {
    // Instance is read at each call, so the query holds no pointer to this board. With no board
    // the answer is false.
    const BoardManager* board = Instance.get();
    return board && board->IsPlayerSitting();
  });
}

// Searches the scene only while the reference is empty, then keeps what it found. The result is
// null if the scene has no player yet, and the next call searches again.
ThirdPersonController* BoardManager::Player() {
  if (!player) player = Ref<ThirdPersonController>(FindObjectOfType<ThirdPersonController>());
  return player.get();
}

const Transform* BoardManager::PlayerBody() {
  ThirdPersonController* p = Player();
  return p ? &p->transform() : nullptr;
}

void BoardManager::OnEnable() {
  // A duplicate that Awake has marked for destruction must not subscribe, or it would run the
  // game's steps a second time.
  if (IsDestroying()) return;
  if (ThirdPersonController* p = Player()) {
    p->OnSitEnterDone.Add(this, &BoardManager::HandleSitEnterDone);
    p->OnSitExitDone.Add(this, &BoardManager::HandleSitExitDone);
  }
  OnTrapCompleted.Add(this, &BoardManager::HandleTrapCompleted);
  OnTossCompleted.Add(this, &BoardManager::HandleTossCompleted);
}

void BoardManager::OnDisable() {
  // Uses the stored reference, not Player(), so that switching off never starts a scene search.
  if (ThirdPersonController* p = player.get()) {
    p->OnSitEnterDone.Remove(this, &BoardManager::HandleSitEnterDone);
    p->OnSitExitDone.Remove(this, &BoardManager::HandleSitExitDone);
  }
  OnTrapCompleted.Remove(this, &BoardManager::HandleTrapCompleted);
  OnTossCompleted.Remove(this, &BoardManager::HandleTossCompleted);
}

// Goes through Instance, so the caller needs no reference to the board. OnDisable removes the
// board's own handler, so a disabled board can end up in the error branch too.
void BoardManager::RaiseTrapCompleted() {
  BoardManager* game = Instance.get();
  if (!game || game->OnTrapCompleted.IsEmpty()) {
    Log::Error("❌ OnTrapCompleted has NO listeners!");
    return;
  }
  Log::Message("✅ OnTrapCompleted Invoked");
  game->OnTrapCompleted.Invoke();
}

// Stores the outcome that ResolveTileResult reads later. There is one value for both sides, so
// each reveal has to be resolved before the next one overwrites it.
void BoardManager::NotifyTileResult(bool hasBomb) {
  lastRevealedTileHasBomb = hasBomb;
  Log::Message(std::string("📌 Tile Result → Bomb: ") + (hasBomb ? "True" : "False"));
}

// Only trap making is started here. The rest follows by events: OnTrapCompleted leads to the toss,
// and OnTossCompleted to the first round.
Routine BoardManager::PlayTrapThenStartGame() {
  if (!currentTable) {
    Log::Error("No table set!");
    co_return;
  }
  StartTrapMaking();
}

void BoardManager::SetState(GameState next) {
  if (next == CurrentState) return;
  // phase_ marks queued camera steps as out of date. The move from None to TrapMaking is not
  // counted, so a step queued while the state was still None may run once trap making has begun.
  // Other changes, such as Toss to RoundPlaying, drop whatever was queued before them.
  if (!(CurrentState == GameState::None && next == GameState::TrapMaking)) ++phase_;
  CurrentState = next;
}

// Remembers the phase at the time of the call and runs the step only if it is still the same when
// the blend ends. Call it after SetState, otherwise the state change itself cancels the step.
void BoardManager::WhenCameraArrives(void (*step)(BoardManager&)) {
  CameraBlendListener::OnCameraBlendComplete([self = Ref<BoardManager>(this), phase = phase_, step] {
    BoardManager* game = self.get();
    if (!game || game->phase_ != phase) return;
    Log::Message("Camera blend finished!");
    step(*game);
  });
}

void BoardManager::StartTrapMaking() {
  SetState(GameState::TrapMaking);
  Log::Message("Trap Making Started");
  if (TableController* table = currentTable.get()) table->ActivateCamera(table->boardCam);
}

// The opponent's bombs are laid here, before the toss, so its board is ready whichever side
// starts.
void BoardManager::HandleTrapCompleted() {
  Log::Message("BoardManager: Trap fully setup");
  TableController* table = currentTable.get();
  if (table) {
    if (BombChipBoard* opponent = table->AIchipBoard.get()) opponent->PlaceBombsRandomly(table->aiBoardTiles);
  }
  StartRoutine(Toss());
}

// Shows the count-down, then the toss animation, and waits for a result. Control passes through
// callbacks: the count-down's end calls showToss, the animation's end calls tossFinished, and that
// sets the flag this routine waits on.
Routine BoardManager::Toss() {
  TableController* table = currentTable.get();
  if (!table) {
    Log::Error("No table set!");
    co_return;
  }
  if (BombChipBoard* own = table->chipBoard.get()) own->HideBombs();
  table->ResetBoard();
  table->DeactivateCamera(table->boardCam);
  SetState(GameState::Toss);
  Log::Message("🎲 Toss Started");
  table->ActivateCamera(table->tossplayCam);

  UI_Handler* hud = TableHud();
  // Cleared before anything can report, or the result of an earlier game's toss would end the wait
  // below at once.
  tossResultReady_ = false;
  if (hud) {
    SetShown(hud->adCountdown, true);
    SetShown(hud->tossAnimation, false);
  }
  Ref<BoardManager> self(this);
  auto showToss = [] {
    if (UI_Handler* h = TableHud()) {
      SetShown(h->tossAnimation, true);
      SetShown(h->adCountdown, false);
    }
  };
  auto* toss = HudPiece<TossAnimationController>(&UI_Handler::tossAnimation);
  auto tossFinished = [self](bool playerStarts) {
    // The callback stays stored in the toss component, so it holds a Ref and does nothing if the
    // board is gone by then.
    BoardManager* game = self.get();
    if (!game) return;
    Log::Message(playerStarts ? "Player starts" : "AI starts");
    game->tossResult_ = playerStarts;
    game->tossResultReady_ = true;
  };
  if (toss) toss->OnTossFinished = tossFinished;
  if (auto* countdown = HudPiece<Adcountdown>(&UI_Handler::adCountdown)) {
    countdown->OnCountdownFinished = showToss;
  } else {
    showToss();  // no count-down to wait for
  }
  if (!toss) {
    // Nothing would ever report a result and the game would wait for good: the opponent
    // starts, as the toss reports by default.
    Log::Warning("No toss animation: the opponent starts");
    tossFinished(false);
  }
  // If tossFinished was already called above for want of an animation, the condition holds from
  // the start.
  co_await WaitUntil([this] { return tossResultReady_; });
  if (UI_Handler* h = TableHud()) SetShown(h->tossAnimation, false);
  OnTossCompleted.Invoke(tossResult_);
}

void BoardManager::HandleTossCompleted(bool playerStarts) {
  Log::Message("🚀 Toss Complete → Game Start");
  currentTurn = playerStarts ? Turn::Player : Turn::AI;
  StartRound();
}

// The order matters: the state changes first so that the camera step gets the new phase, and the
// step is queued before the round camera is activated so that the end of that blend is not missed.
void BoardManager::StartRound() {
  TableController* table = currentTable.get();
  if (table) table->DeactivateCamera(table->tossplayCam);
  SetState(GameState::RoundPlaying);
  turnPhase = TurnPhase::Playing;
  Log::Message(fmt::format("🎮 Round Started | First Turn: {}", TurnName(currentTurn)));
  // The first banner has its own listener, which also sets up the chips and the hearts display.
  // SwitchTurn installs the other listener for later turns.
  UseOnlyPopupListener(&BoardManager::OnTurnPopupFinished);
  WhenCameraArrives([](BoardManager& game) { game.ShowTurnPopup(game.currentTurn); });
  if (table) table->ActivateCamera(table->roundplayCam);
}

// Both possible listeners are removed before one is added, so a finished banner triggers one
// handler, once, however often this is called. The choice is also kept in popupListener_, which
// ShowTurnPopup calls directly when there is no banner.
void BoardManager::UseOnlyPopupListener(void (BoardManager::*listener)()) {
  DetachPopupListeners();
  popupListener_ = listener;
  if (TurnPopupUI* popup = TablePopup()) popup->OnPopupFinished.Add(this, listener);
}

void BoardManager::DetachPopupListeners() {
  TurnPopupUI* popup = TablePopup();
  if (!popup) return;
  popup->OnPopupFinished.Remove(this, &BoardManager::OnTurnPopupFinishedCallback);
  popup->OnPopupFinished.Remove(this, &BoardManager::OnTurnPopupFinished);
}

void BoardManager::ShowTurnPopup(Turn turn) {
  if (UI_Handler* hud = TableHud()) {
    if (Text* label = hud->turnLabel.get()) label->text = TurnLabelText(turn);
  }
  if (TurnPopupUI* popup = TablePopup()) {
    popup->Show(turn);
  } else if (popupListener_) {
    (this->*popupListener_)();  // no banner to wait for: the turn goes on at once
  }
}

void BoardManager::OnTurnPopupFinished() {
  TableController* table = currentTable.get();
  if (!table) return;
  // The chips, the opponent's label and the hearts panel are set up once per table initialisation;
  // a table that is already initialised goes straight to the highlight.
  if (!table->isInitialized) {
    table->InitializeBoardChips();
    if (UI_Handler* hud = TableHud()) {
      if (Text* label = hud->aiHeartsLabel.get()) label->text = OpponentLabelText(table->opponentName);
      SetShown(hud->Health, true);
    }
  }
  HighlightBoard(currentTurn);
  if (currentTurn == Turn::AI) StartRoutine(PlayAITurn());
}

// The board that lights up is the target, not the one belonging to the side whose turn it is: on
// the player's turn the opponent's tiles play their effect and the player's are paused.
void BoardManager::HighlightBoard(Turn turn) {
  TableController* table = currentTable.get();
  if (!table) return;
  const bool playerTurn = turn == Turn::Player;
  if (playerTurn) {
    table->PlayAITilesFX();
    table->PausePlayerTilesFX();
  } else {
    table->PlayPlayerTilesFX();
    table->PauseAITilesFX();
  }
  table->HighlightPlayerBoard(!playerTurn);
  table->HighlightAIBoard(playerTurn);
}

void BoardManager::Update() {
  if (CurrentState != GameState::RoundPlaying || turnPhase != TurnPhase::Playing || currentTurn != Turn::Player) return;
  HandlePlayerInput();
}

void BoardManager::HandlePlayerInput() {
  Vec2 pos;
  if (!PointerPressedThisFrame(pos)) return;
  Camera* camera = cam ? cam.get() : Camera::main();
  if (!camera) return;
  RaycastHit hit;
  if (!CastBoardRay(*camera, pos, PlayerBody(), hit)) return;
  // The ray may hit something without a Plane. PlayerTapTile ignores the null.
  PlayerTapTile(hit.collider->gameObject().GetComponent<Plane>());
}

void BoardManager::PlayerTapTile(Plane* tile) {
  // Tested here as well as in Update, so that a direct call follows the same turn rules.
  if (CurrentState != GameState::RoundPlaying || turnPhase != TurnPhase::Playing || currentTurn != Turn::Player) return;
  TableController* table = currentTable.get();
  if (!tile || tile->isRevealed || !table) return;
  if (!table->IsAITile(tile)) {
    Log::Message("❌ Player tried to tap wrong board!");
    return;
  }
  Log::Message("🟢 Player tapped AI tile: " + tile->name());
  // Blocks further taps until PostPopupHighlightRoutine sets Playing again, so a turn reveals one
  // tile.
  turnPhase = TurnPhase::Waiting;
  tile->Reveal(true);
  ResolveTileResult(true, tile);
  StartRoutine(SwitchTurn());
}

// Reads lastRevealedTileHasBomb and not the tile, so the tile must be revealed before this call. A
// bomb costs the side that tapped it a heart.
void BoardManager::ResolveTileResult(bool isPlayer, Plane* tile) {
  if (lastRevealedTileHasBomb) {
    Log::Message("💣 Bomb Hit!");
    if (isPlayer) DamagePlayer();
    else DamageAI();
    tile->PlayBombSfx();
  } else {
    Log::Message("🟡 Safe Chip");
    tile->PlayChipSfx();
  }
}

Routine BoardManager::PlayAITurn() {
  turnPhase = TurnPhase::Waiting;
  Log::Message("🔴 AI thinking...");
  co_await WaitForSeconds{kAIThinkSeconds};
  TableController* table = currentTable.get();
  Plane* tile = table ? table->GetRandomPlayerBoardTile() : nullptr;
  if (!tile) {
    Log::Warning("⚠️ No available tiles on PLAYER board!");
    co_return;
  }
  // The tile could be destroyed during the waits below, so it is held by Ref and checked after
  // each one.
  Ref<Plane> chosen(tile);
  Log::Message("🔴 AI tapped PLAYER tile: " + tile->name());
  tile->PlayAITapFX();
  co_await WaitForSeconds{kAITapSeconds};
  if (!chosen) co_return;
  chosen->Reveal(false);
  co_await WaitForSeconds{kAIRevealSeconds};
  if (!chosen) co_return;
  ResolveTileResult(false, chosen.get());
  StartRoutine(SwitchTurn());
}

Routine BoardManager::SwitchTurn() {
  co_await WaitForSeconds{kSwitchTurnSeconds};
  // The tile just resolved may have ended the game. Both callers start this routine regardless,
  // and this check keeps a new turn from opening after Win or Lose.
  if (CurrentState != GameState::RoundPlaying) co_return;
  currentTurn = Other(currentTurn);
  Log::Message(fmt::format("🔁 Turn Switched → {}", TurnName(currentTurn)));
  UseOnlyPopupListener(&BoardManager::OnTurnPopupFinishedCallback);
  ShowTurnPopup(currentTurn);
}

void BoardManager::OnTurnPopupFinishedCallback() { StartRoutine(PostPopupHighlightRoutine()); }

// Play resumes only here, after the banner and a short pause. On the opponent's turn PlayAITurn
// sets the phase back to Waiting at once.
Routine BoardManager::PostPopupHighlightRoutine() {
  co_await WaitForSeconds{kPostPopupSeconds};
  HighlightBoard(currentTurn);
  turnPhase = TurnPhase::Playing;
  if (currentTurn == Turn::AI) StartRoutine(PlayAITurn());
}

bool BoardManager::TakeHeart(int& hearts, std::vector<Ref<GameObject>> UI_Handler::*icons) {
  // False at zero means the callers skip CheckWinLose, so an end already reported is not reported
  // again.
  if (hearts <= 0) return false;
  --hearts;
  // The icons go from the last to the first: the one at the new count.
  UI_Handler* hud = TableHud();
  // Going from 3 hearts to 2 hides icons[2], and the next loss hides icons[1]. With fewer icons
  // than hearts, the surplus losses hide nothing.
  if (hud && hearts < static_cast<int>((hud->*icons).size())) SetShown((hud->*icons)[static_cast<size_t>(hearts)], false);
  return true;
}

void BoardManager::DamagePlayer() {
  if (TakeHeart(playerHearts, &UI_Handler::playerHeartIcons)) CheckWinLose();
}

void BoardManager::DamageAI() {
  if (TakeHeart(aiHearts, &UI_Handler::aiHeartIcons)) CheckWinLose();
}

// Changes the count alone; hiding icons and checking for the end belong to DamagePlayer and
// DamageAI.
void BoardManager::Damage(bool isPlayer) {
  int& hearts = isPlayer ? playerHearts : aiHearts;
  if (hearts > 0) --hearts;  // never below zero, as with the other damage calls
}

// Does nothing while both sides have hearts left. The state is set before the hub is told, so
// anything it triggers already sees the game as over. The summary gets the winner's remaining
// hearts.
void BoardManager::CheckWinLose() {
  GameManager* hub = GameManager::instance.get();
  if (playerHearts <= 0) {
    SetState(GameState::Lose);
    Log::Message("PLAYER LOSE");
    WriteEndSummary(&UI_Handler::loseSummary, EndSummaryText(false, aiHearts, kHearts));
    if (hub) hub->PlayerLose();
  } else if (aiHearts <= 0) {
    SetState(GameState::Win);
    Log::Message("PLAYER WIN");
    WriteEndSummary(&UI_Handler::winSummary, EndSummaryText(true, playerHearts, kHearts));
    if (hub) hub->PlayerWin();
  }
}

void BoardManager::ResetHealths() {
  playerHearts = aiHearts = kHearts;
  if (UI_Handler* hud = TableHud()) {
    for (const Ref<GameObject>& icon : hud->playerHeartIcons) SetShown(icon, true);
    for (const Ref<GameObject>& icon : hud->aiHeartIcons) SetShown(icon, true);
    // The hearts panel stays hidden until the first banner of a game has finished and
    // OnTurnPopupFinished shows it.
    SetShown(hud->Health, false);
  }
}

void BoardManager::Fields(FieldList<BoardManager>& f) {
  f("cam", &BoardManager::cam)("playerHearts", &BoardManager::playerHearts)("aiHearts", &BoardManager::aiHearts)(
      "player", &BoardManager::player);
}

DZ_REGISTER_COMPONENT(BoardManager);

}  // namespace dz
