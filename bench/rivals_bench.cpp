// The rivals' cost in the gameplay scene.
//
// BM_GameplaySecondWithRivals/N: one simulated second (60 frames) of the full scene after a
// 60 s warm-up, with N rivals: 0 (the authored ones switched off), 3 (as authored), 30 (nine
// more copies of each authored rival, in its base). The /3 time over the /0 time is what
// the rivals cost the game.
// BM_RivalDecisionStep and BM_RivalPlayerScan: one decision step and one player scan of a
// rival in the warmed-up scene, in microseconds (the scan with the player far and near).
#include <benchmark/benchmark.h>


#include <filesystem>
#include <memory>
#include <vector>

#include "bench_session.h"
#include "ai/ai_player.h"
#include "ai/rival_census.h"
#include "app/session.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/physics/physics_queries.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;
constexpr int kWarmUpSeconds = 60;
constexpr int kCopiesPerRival = 9;

void RunSeconds(Engine& engine, int seconds) {
  for (int i = 0; i < seconds * kFramesPerSecond; ++i) engine.Step(kFrame);
}


void SetRivalCount(Engine& engine, int count) {
  const std::vector<AI_Player*> authored = engine.FindObjectsOfType<AI_Player>();
  if (count == 0) {
    for (AI_Player* rival : authored) rival->gameObject().SetActive(false);
    return;
  }
  if (count <= static_cast<int>(authored.size())) return;
  for (AI_Player* rival : authored) {
    for (int i = 0; i < kCopiesPerRival; ++i) engine.Instantiate(rival->gameObject());
  }
}

void BM_GameplaySecondWithRivals(benchmark::State& state) {
  bench::BenchSession scene;
  if (!bench::SkipUnlessOpen(state, scene)) return;
  Engine& engine = scene.engine();
  SetRivalCount(engine, static_cast<int>(state.range(0)));
  RunSeconds(engine, kWarmUpSeconds);
  for (auto _ : state) RunSeconds(engine, 1);
  const RivalCensus census = TakeRivalCensus(engine);
  state.counters["rivals"] = static_cast<double>(engine.FindObjectsOfType<AI_Player>().size());
  state.counters["purchases"] = census.purchases;
  state.counters["thefts"] = census.theftsFromPlayer + census.theftsFromRivals;
}
BENCHMARK(BM_GameplaySecondWithRivals)->Arg(0)->Arg(3)->Arg(30)->Unit(benchmark::kMillisecond);

AI_Player* WarmRival(bench::BenchSession& scene) {
  RunSeconds(scene.engine(), kWarmUpSeconds);
  const std::vector<AI_Player*> rivals = scene.engine().FindObjectsOfType<AI_Player>();
  return rivals.empty() ? nullptr : rivals.front();
}

void BM_RivalDecisionStep(benchmark::State& state) {
  bench::BenchSession scene;
  if (!bench::SkipUnlessOpen(state, scene)) return;
  AI_Player* rival = WarmRival(scene);
  if (!rival) return state.SkipWithError("no rival in the scene");
  rival->useStealCooldown = false;  // the steal target is searched on every step
  for (auto _ : state) {
    rival->state = AI_Player::State::Patrol;
    rival->DecideNextAction_Neutral();
  }
}
BENCHMARK(BM_RivalDecisionStep)->Unit(benchmark::kMicrosecond);

// /0: the scan as the warmed-up scene stands (the player far away); /1: the player 5 m from
// the rival, so the scan also asks for a path to it and starts a chase.
void BM_RivalPlayerScan(benchmark::State& state) {
  bench::BenchSession scene;
  if (!bench::SkipUnlessOpen(state, scene)) return;
  AI_Player* rival = WarmRival(scene);
  if (!rival) return state.SkipWithError("no rival in the scene");
  if (state.range(0) == 1) {
    for (ThirdPersonController* player : scene.engine().FindObjectsOfType<ThirdPersonController>()) {
      player->transform().set_position(rival->transform().position() + Vec3{5, 0, 0});
    }
    Physics::SyncTransforms();
  }
  for (auto _ : state) {
    rival->state = AI_Player::State::Patrol;
    rival->ScanForPlayer();
  }
}
BENCHMARK(BM_RivalPlayerScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dz
