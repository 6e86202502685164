// The full gameplay scene, as the headless game runs it, against the floor the libraries
// alone set for the same scene.
//
// BM_FloorSecond/N: one simulated second of the scene's colliders, triggers and agents in
// bare Bullet and DetourCrowd (floor_world.h), copied from the scene after its warm-up.
// BM_GameplaySecond/N: one simulated second (60 frames) of the whole scene: the road
// spawning and walking, the bases ticking, physics, navigation and routines. Its counters:
// x_floor, its time over the floor's for the same scene (the floor is timed in the same
// run, just before); allocs_per_frame, heap allocations per frame in the steady state, and
// allocating_frames, the share of frames that allocate at all (spawning a DeduzIzo does);
// and, for /10, x_of_1x, its time over /1's.
// N = 1: the scene as authored (one DeduzIzo every 2 s); N = 10: the spawner ten times as
// fast, so the road holds about ten times as many DeduzIzos. Both warm up for 60 simulated
// seconds first, so the road is full and the rival bases have filled.
//
// BM_AutopilotMinutes: ten simulated minutes of the autopilot (seed 1); minute1_s and
// minute10_s are the wall time of the first and the tenth minute, x_first their ratio.
#include <benchmark/benchmark.h>


#include <chrono>
#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "bench_session.h"
#include "app/autopilot.h"
#include "app/session.h"
#include "economy/deduzizo_spawner.h"
#include "economy/economy_census.h"
#include "floor_world.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;
constexpr int kWarmUpSeconds = 60;
constexpr int kFloorSeconds = 5;  // timed for the ratio
constexpr int kAutopilotMinutes = 10;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunSeconds(Engine& engine, int seconds) {
  for (int i = 0; i < seconds * kFramesPerSecond; ++i) engine.Step(kFrame);
}


// The road at speedUp times its spawn rate, run until it is full.
void WarmUp(Engine& engine, int speedUp) {
  for (DeduzIzoSpawner* spawner : engine.FindObjectsOfType<DeduzIzoSpawner>()) {
    spawner->waitSpawn = WaitForSeconds{spawner->spawnDelay / static_cast<float>(speedUp)};
  }
  RunSeconds(engine, kWarmUpSeconds);
}

void BM_FloorSecond(benchmark::State& state) {
  bench::BenchSession session(7);
  if (!bench::SkipUnlessOpen(state, session)) return;
  WarmUp(session.engine(), static_cast<int>(state.range(0)));
  std::unique_ptr<FloorWorld> floor = FloorWorld::Copy(session.engine());
  if (!floor) {
    state.SkipWithError("the floor could not be built");
    return;
  }
  for (auto _ : state) floor->StepSecond();
  state.counters["agents"] = floor->AgentCount();
  state.counters["colliders"] = floor->ColliderCount();
  state.counters["trigger_pairs"] = floor->TriggerPairCount();
}
BENCHMARK(BM_FloorSecond)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

double gOneXSecond = 0;  // BM_GameplaySecond/1's seconds per iteration, for /10's ratio

void BM_GameplaySecond(benchmark::State& state) {
  const int speedUp = static_cast<int>(state.range(0));
  bench::BenchSession session(7);
  if (!bench::SkipUnlessOpen(state, session)) return;
  Engine& engine = session.engine();
  WarmUp(session.engine(), speedUp);

  double floorSecond = 0;
  if (std::unique_ptr<FloorWorld> floor = FloorWorld::Copy(engine)) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFloorSeconds; ++i) floor->StepSecond();
    floorSecond = SecondsSince(start) / kFloorSeconds;
  }

  const uint64_t allocationsBefore = bench::AllocationsOnAllThreads();
  int64_t allocatingFrames = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kFramesPerSecond; ++i) {
      const uint64_t before = bench::AllocationsOnAllThreads();
      engine.Step(kFrame);
      if (bench::AllocationsOnAllThreads() != before) ++allocatingFrames;
    }
  }
  const double second = SecondsSince(start) / static_cast<double>(state.iterations());
  const double frames = static_cast<double>(state.iterations()) * kFramesPerSecond;

  if (bench::IsCounting()) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationsOnAllThreads() - allocationsBefore) / frames;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames) / frames;
  }
  if (floorSecond > 0) state.counters["x_floor"] = second / floorSecond;
  if (speedUp == 1) gOneXSecond = second;
  if (speedUp != 1 && gOneXSecond > 0) state.counters["x_of_1x"] = second / gOneXSecond;
  const EconomyCensus census = TakeEconomyCensus(engine);
  state.counters["deduzizos"] = census.deduzIzos;
  state.counters["roaming"] = census.roaming;
  state.counters["placed"] = census.placed;
  state.counters["objects"] = engine.ObjectCount();
}
BENCHMARK(BM_GameplaySecond)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_AutopilotMinutes(benchmark::State& state) {
  double first = 0, tenth = 0;
  for (auto _ : state) {
    bench::BenchSession session(1);
    if (!bench::SkipUnlessOpen(state, session)) return;
    // The stop check runs after every frame: it clocks the minutes without stopping.
    int64_t frames = 0;
    Clock::time_point minuteStart = Clock::now();
    auto clockMinutes = [&] {
      if (++frames % (60 * kFramesPerSecond) != 0) return false;
      const int minute = static_cast<int>(frames / (60 * kFramesPerSecond));
      if (minute == 1) first = SecondsSince(minuteStart);
      if (minute == kAutopilotMinutes) tenth = SecondsSince(minuteStart);
      minuteStart = Clock::now();
      return false;
    };
    RunAutopilot(session.engine(), 1, int64_t{kAutopilotMinutes} * 60 * kFramesPerSecond,
                 clockMinutes);
  }
  state.counters["minute1_s"] = first;
  state.counters["minute10_s"] = tenth;
  if (first > 0) state.counters["x_first"] = tenth / first;
}
BENCHMARK(BM_AutopilotMinutes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace dz
