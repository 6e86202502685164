// The navigation update and the mesh build on a level the size of the gameplay scene.
//
// BM_NavigationUpdate/N: one navigation update (path searches, agent parameters, DetourCrowd's
// update, transform writes) with N agents walking to random destinations, each sent on
// again when it arrives. DetourCrowd's own update() is timed inside the same update, so the
// counters give both for the same agents in the same run: crowd_ms is the library's time,
// total_ms ours including it, and ratio = total / crowd is the wrapper's cost as a factor.
//
// BM_NavMeshBuildGameplayLevel: NavMesh::Build() of a 120 x 80 m level with a few dozen
// boxes (obstacles and raised walkable floors).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_source.h"
#include "platform/navigation/navigation_service.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kLevelWidth = 120;  // m along x
constexpr float kLevelDepth = 80;   // m along z
constexpr uint64_t kSeed = 20240611;

void AddBox(Engine& engine, Vec3 position, Vec3 size, NavMeshSourceKind kind) {
  GameObject& go = engine.CreateObject("Box");
  go.transform().set_position(position);
  NavMeshSource& source = go.AddComponent<NavMeshSource>();
  source.kind = kind;
  source.size = size;
}

// Ground, 24 obstacles (bases' walls, stalls, trees) on a jittered grid and 8 raised floors.
void AddGameplayLevel(Engine& engine) {
  Random::InitState(kSeed);
  AddBox(engine, {0, -0.5f, 0}, {kLevelWidth, 1, kLevelDepth}, NavMeshSourceKind::Walkable);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      const Vec3 at{-50 + column * 20 + Random::Range(-4.0f, 4.0f), 0,
                    -30 + row * 20 + Random::Range(-4.0f, 4.0f)};
      const Vec3 size{Random::Range(1.0f, 7.0f), Random::Range(1.0f, 4.0f),
                      Random::Range(1.0f, 7.0f)};
      AddBox(engine, at + Vec3{0, size.y / 2, 0}, size, NavMeshSourceKind::Obstacle);
    }
  }
  for (int i = 0; i < 8; ++i) {
    const Vec3 at{-45 + i * 13.0f, 0.15f, i % 2 ? 34.0f : -34.0f};
    AddBox(engine, at, {8, 0.3f, 8}, NavMeshSourceKind::Walkable);
  }
}

Vec3 RandomPointOnMesh() {
  for (;;) {
    const Vec3 p{Random::Range(-kLevelWidth / 2, kLevelWidth / 2), 0,
                 Random::Range(-kLevelDepth / 2, kLevelDepth / 2)};
    NavMeshHit hit;
    if (NavMesh::SamplePosition(p, hit, 1.0f)) return hit.position;
  }
}

void BM_NavigationUpdate(benchmark::State& state) {
  const int agentCount = static_cast<int>(state.range(0));
  Log::SetFilter(LogLevel::Warning);
  Engine engine;
  AddGameplayLevel(engine);
  NavMesh::Build();
  NavigationService& navigation = engine.Service<NavigationService>();
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < agentCount; ++i) {
    GameObject& go = engine.CreateObject("Agent");
    go.transform().set_position(RandomPointOnMesh());
    agents.push_back(&go.AddComponent<NavMeshAgent>());
    agents.back()->SetDestination(RandomPointOnMesh());
  }
  for (int frame = 0; frame < 120; ++frame) navigation.Step(kFrame);  // everyone under way

  double crowdSeconds = 0, totalSeconds = 0;
  int searches = 0;
  size_t next = 0;
  for (auto _ : state) {
    navigation.Step(kFrame);
    crowdSeconds += navigation.lastFrame().crowdSeconds;
    totalSeconds += navigation.lastFrame().totalSeconds;
    searches += navigation.lastFrame().pathSearches;
    // The game's part: a few agents a frame look whether they arrived, as game code would.
    for (int k = 0; k < 8; ++k, next = (next + 1) % agents.size()) {
      NavMeshAgent& agent = *agents[next];
      if (!agent.pathPending() && agent.remainingDistance() < 0.5f) {
        agent.SetDestination(RandomPointOnMesh());
      }
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["crowd_ms"] = crowdSeconds / n * 1e3;
  state.counters["total_ms"] = totalSeconds / n * 1e3;
  state.counters["ratio"] = crowdSeconds > 0 ? totalSeconds / crowdSeconds : 0;
  state.counters["searches"] = searches / n;
  state.SetItemsProcessed(state.iterations() * agentCount);
  Log::SetFilter(LogLevel::Message);
}
BENCHMARK(BM_NavigationUpdate)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBuildGameplayLevel(benchmark::State& state) {
  Log::SetFilter(LogLevel::Warning);
  NavMeshBuildReport report;
  for (auto _ : state) {
    // A fresh engine each time: the service keeps its mesh when the geometry comes back
    // unchanged, and this measures the build itself.
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    AddGameplayLevel(*engine);
    NavigationService& navigation = engine->Service<NavigationService>();
    state.ResumeTiming();
    if (!navigation.Build()) state.SkipWithError("the level did not build");
    state.PauseTiming();
    report = navigation.lastBuild();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["polygons"] = report.polygons;
  state.counters["cells"] = report.gridWidth * report.gridDepth;
  Log::SetFilter(LogLevel::Message);
}
BENCHMARK(BM_NavMeshBuildGameplayLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
