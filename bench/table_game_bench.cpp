// One frame of the gameplay scene with a table game in progress beside the same frame with
// nobody at the tables, as the headless game runs it (simulation only; the window's drawing
// is not in it).
//
// BM_TableGameFrame/0: the scene after 60 s of warm-up, the tables idle.
// BM_TableGameFrame/1: the same, with the player seated at the 3 x 5 table in the middle of
// the round: both boards armed, chips made, tile effects running, the turns going on (the
// hearts are raised so that the game does not end during the measurement). Its "ratio"
// counter is its time per frame over that of /0.
#include <benchmark/benchmark.h>


#include <chrono>
#include <filesystem>

#include "bench_session.h"
#include "ai/ai_player.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "tablegame/board_manager.h"
#include "tablegame/bomb_chip_board.h"
#include "tablegame/chair_trigger.h"
#include "tablegame/plane.h"
#include "tablegame/table_controller.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void RunSeconds(Engine& engine, double seconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine.Step(kFrame);
}

// Seats the player at the table, hides its bombs and waits for the round.
bool StartTableGame(Engine& engine) {
  BoardManager* game = BoardManager::Instance.get();
  GameObject* zone = engine.Find("TableGame_3x5/ChairZone");
  if (!game || !zone) return false;
  // From beside the chair, as a player who walked up to it.
  if (GameObject* player = engine.Find("Player")) player->transform().set_position(zone->transform().position());
  RunSeconds(engine, 0.5);
  game->SetCurrentChair(zone->GetComponent<ChairTrigger>());
  game->SitandStart();
  RunSeconds(engine, 5);
  TableController* table = game->CurrentTable();
  if (!table || game->CurrentState != GameState::TrapMaking) return false;
  BombChipBoard& board = *table->chipBoard;
  for (int i = 0; i < board.maxBombs; ++i) table->playerBoardTiles[static_cast<size_t>(i)]->PlaceBomb();
  board.placedBombs = board.maxBombs;
  BoardManager::RaiseTrapCompleted();
  RunSeconds(engine, 12);
  game->playerHearts = game->aiHearts = 1000;
  return game->CurrentState == GameState::RoundPlaying && table->isInitialized;
}

double idleFrameSeconds = 0;

void BM_TableGameFrame(benchmark::State& state) {
  const bool inGame = state.range(0) == 1;
  bench::BenchSession session;
  if (!bench::SkipUnlessOpen(state, session)) return;
  Engine& engine = session.engine();
  RunSeconds(engine, 60);
  // Rivals roam and hit the player, who then cannot walk to the seat: both frames go without.
  for (AI_Player* rival : engine.FindObjectsOfType<AI_Player>()) rival->gameObject().SetActive(false);
  if (inGame && !StartTableGame(engine)) state.SkipWithError("the table game did not start");

  std::chrono::duration<double> total{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.Step(kFrame);
    total += std::chrono::steady_clock::now() - start;
  }
  const double perFrame = total.count() / static_cast<double>(state.iterations());
  if (!inGame) idleFrameSeconds = perFrame;
  if (inGame && idleFrameSeconds > 0) state.counters["ratio"] = perFrame / idleFrameSeconds;
  state.counters["objects"] = engine.ObjectCount();
}
BENCHMARK(BM_TableGameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dz
