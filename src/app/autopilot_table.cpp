/*
 * Plays table games one step per Tick: Step moves from Idle through Walking, Seating, Playing and
 * Ended and back to Idle, following the state that BoardManager and UI_Handler report. Begin picks
 * a chair, Stop books the next game, and both work from the caller's clock, so `now` must keep
 * rising from one Tick to the next. While walking, the target goes back through steerTo; after
 * that, chips are tapped on screen by TapRandom. Chairs and chips are drawn from the same
 * generator, so an extra draw anywhere changes every later choice.
 */
#include "app/autopilot_table.h"

#include <fmt/format.h>

#include <vector>

#include "app/policy_controls.h"
#include "hud/ui_handler.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/input/scripted_input_source.h"
#include "platform/ui/button.h"
#include "tablegame/board_manager.h"
#include "tablegame/chair_trigger.h"
#include "tablegame/plane.h"
#include "tablegame/table_controller.h"

namespace dz {
namespace {

Button* EndScreenButton(const Ref<GameObject>& screen) {
  GameObject* go = screen.get();
  if (!go || !go->activeInHierarchy()) return nullptr;
  for (const char* name : {"Window/NextButton", "Window/RetryButton"}) {
    if (Transform* t = go->transform().Find(name)) return t->gameObject().GetComponent<Button>();
  }
  return nullptr;
}

}  // namespace

void AutopilotTablePlayer::Begin(double now) {
  std::vector<ChairTrigger*> chairs = engine_.FindObjectsOfType<ChairTrigger>();
  // Without a chair or a board the step stays Idle, which Tick checks right after this call, and
  // the next try comes a full gameEverySeconds later.
  if (chairs.empty() || !BoardManager::Instance) {
    nextGame_ = now + pace_.gameEverySeconds;
    return;
  }
  // The distribution includes both its ends, hence size() - 1; the empty check above keeps that
  // from wrapping round.
  chair_ = Ref<ChairTrigger>(chairs[std::uniform_int_distribution<size_t>(0, chairs.size() - 1)(rng_)]);
  step_ = Step::Walking;
  startedAt_ = now;
  counted_ = false;
  Log::Message("[autopilot] table game at " + chair_->gameObject().transform().parent()->gameObject().name());
}

// Frees the controls however the game ended. With the default pace, a game left at second 200 is
// followed by none before second 350.
void AutopilotTablePlayer::Stop(double now) {
  step_ = Step::Idle;
  chair_.reset();
  nextGame_ = now + pace_.gameEverySeconds;
}

bool AutopilotTablePlayer::TapRandom(bool ownBoard) {
  BoardManager* game = BoardManager::Instance.get();
  TableController* table = game ? game->CurrentTable() : nullptr;
  Camera* camera = Camera::main();
  if (!table || !camera) return false;
  std::vector<Plane*> free;
  for (const Ref<Plane>& tile : ownBoard ? table->playerBoardTiles : table->aiBoardTiles) {
    // Own chips that already hold a bomb are skipped, so each tap hides a new one. Bombs on the
    // opponent's board are not filtered out: the autopilot may hit them as a player would.
    if (tile && !tile->isRevealed && !(ownBoard && tile->hasBomb)) free.push_back(tile.get());
  }
  if (free.empty()) return false;
  Plane* tile = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng_)];
  const Vec3 screen = camera->WorldToScreenPoint(tile->transform().position());
  // A depth of zero or less lies behind the camera, where x and y name no visible point.
  if (screen.z <= 0) return false;
  input_.Tap({screen.x, screen.y});
  return true;
}

bool AutopilotTablePlayer::Tick(double now, bool canStart, Ref<Transform>& steerTo) {
  steerTo.reset();
  if (step_ == Step::Idle) {
    if (!canStart || now < nextGame_) return false;
    Begin(now);
    if (step_ == Step::Idle) return false;
  }
  BoardManager* game = BoardManager::Instance.get();
  UI_Handler* hud = UI_Handler::Instance.get();
  ChairTrigger* chair = chair_.get();
  // The scene went away (reloaded after the end screen) or the game ran too long.
  if (!game || !hud || (!chair && step_ != Step::Ended)) {
    Stop(now);
    return false;
  }
  if (now - startedAt_ > kGiveUpSeconds && step_ != Step::Ended) {
    Log::Message("[autopilot] table game given up");
    if (game->IsPlayerSitting()) ClickIfShown(hud->ExitButton);
    Stop(now);
    return false;
  }
  switch (step_) {
    case Step::Walking:
      // The chair is not null here, as the check above has stopped the game otherwise. The target
      // is set on every Tick because it is cleared at the top.
      steerTo = Ref<Transform>(&chair->transform());
      if (ClickIfShown(hud->PlayButton)) step_ = Step::Seating;
      break;
    case Step::Seating:
      if (game->CurrentState == GameState::TrapMaking) {
        step_ = Step::Playing;
        nextTap_ = now + 3;  // the board camera's blend and the board's tilt
        ++tally_.played;
      }
      break;
    case Step::Playing:
      if (game->CurrentState == GameState::Win || game->CurrentState == GameState::Lose) {
        ++(game->CurrentState == GameState::Win ? tally_.won : tally_.lost);
        step_ = Step::Ended;
        endedAt_ = now;
        break;
      }
      if (now < nextTap_) break;
      nextTap_ = now + kTapEverySeconds;
      if (game->CurrentState == GameState::TrapMaking) TapRandom(true);
      else if (game->CurrentState == GameState::RoundPlaying && game->currentTurn == Turn::Player &&
               game->turnPhase == TurnPhase::Playing)
        TapRandom(false);
      break;
    case Step::Ended:
      if (now - endedAt_ < 1) break;
      // Until the button can be found the step stays Ended and keeps the controls; the time limit
      // above does not cover this step.
      if (Button* button = EndScreenButton(game->CurrentState == GameState::Win ? hud->winScreen : hud->loseScreen)) {
        button->Click();
        Stop(now);  // the gameplay scene loads again
        return false;
      }
      break;
    case Step::Idle: break;
  }
  return true;
}

std::string FormatTableGameTally(const TableGameTally& tally) {
  return fmt::format("  table games      {} played, {} won, {} lost\n", tally.played, tally.won, tally.lost);
}

}  // namespace dz
