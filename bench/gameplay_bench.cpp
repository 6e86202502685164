// One simulated second (60 frames) of the full gameplay scene, as the headless game runs it:
// the road spawning and walking, the bases ticking, physics, navigation and routines.
//
// BM_GameplaySecond/1: the scene as authored (one DeduzIzo every 2 s).
// BM_GameplaySecond/10: the spawner ten times as fast, so the road holds about ten times as
// many DeduzIzos. Both warm up for 60 simulated seconds first, so the road is full and the
// rival bases have filled; the counters say how many DeduzIzos there were.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>

#include "app/session.h"
#include "economy/deduzizo_spawner.h"
#include "economy/economy_census.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;
constexpr int kWarmUpSeconds = 60;

void RunSeconds(Engine& engine, int seconds) {
  for (int i = 0; i < seconds * kFramesPerSecond; ++i) engine.Step(kFrame);
}

void BM_GameplaySecond(benchmark::State& state) {
  const int speedUp = static_cast<int>(state.range(0));
  std::string pattern = (std::filesystem::temp_directory_path() / "dz-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  Log::SetFilter(LogLevel::Error);
  Log::SetStderrEcho(false);

  RunOptions options;
  options.isHeadless = true;
  options.dataDir = folder;
  options.seed = 7;
  OpenedSession opened = Session::Open(options);
  if (!opened.session) {
    state.SkipWithError(opened.failure.message.c_str());
    return;
  }
  Engine& engine = opened.session->engine();
  for (DeduzIzoSpawner* spawner : engine.FindObjectsOfType<DeduzIzoSpawner>()) {
    spawner->waitSpawn = WaitForSeconds{spawner->spawnDelay / static_cast<float>(speedUp)};
  }
  RunSeconds(engine, kWarmUpSeconds);

  for (auto _ : state) RunSeconds(engine, 1);

  const EconomyCensus census = TakeEconomyCensus(engine);
  state.counters["deduzizos"] = census.deduzIzos;
  state.counters["roaming"] = census.roaming;
  state.counters["placed"] = census.placed;
  state.counters["objects"] = engine.ObjectCount();
  opened.session->Close();
  Log::SetStderrEcho(true);
  Log::SetFilter(LogLevel::Message);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GameplaySecond)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
