// The cost of one engine frame: per-frame hooks on many components, and many routines
// waiting or resuming. A plain loop of virtual calls over the same count is the baseline,
// so the engine's overhead reads as a ratio of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/engine.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kComponents = 10'000;
constexpr int kRoutines = 100'000;
constexpr int kRoutinesPerHost = 1'000;

// Overrides Update with trivial work.
class Spinner : public Component {
 public:
  void Update() override { angle += 1.5f; }
  float angle = 0;
};

// Overrides no per-frame hook: the engine should stop calling it after its first frame.
class Inert : public Component {
 public:
  float angle = 0;
};

// A host for routines; overrides nothing per frame.
class RoutineHost : public Component {};

template <class T>
void FrameWithComponents(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < kComponents; ++i) engine.CreateObject("c").AddComponent<T>();
  engine.Step(kFrame);  // Start, and the engine learns which hooks are overridden
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * kComponents);
}

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
  FrameWithComponents<Spinner>(state);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents);

void BM_FrameWith10kComponentsWithoutUpdate(benchmark::State& state) {
  FrameWithComponents<Inert>(state);
}
BENCHMARK(BM_FrameWith10kComponentsWithoutUpdate);

}  // namespace

// The baseline: the same trivial work through a virtual call, in a vector, no engine. The
// types have external linkage and are made behind a call the optimiser does not follow:
// otherwise it sees the only implementation and replaces the virtual call by the addition.
struct Updatable {
  virtual ~Updatable() = default;
  virtual void Update() = 0;
};
struct PlainSpinner : Updatable {
  void Update() override { angle += 1.5f; }
  float angle = 0;
};
[[gnu::noinline]] std::unique_ptr<Updatable> MakePlainSpinner() {
  return std::make_unique<PlainSpinner>();
}

namespace {

// Speculative devirtualisation off: it would compare the vtable slot and inline the body.
[[gnu::optimize("no-devirtualize-speculatively")]] void BM_Raw10kVirtualCalls(
    benchmark::State& state) {
  std::vector<std::unique_ptr<Updatable>> objects;
  for (int i = 0; i < kComponents; ++i) objects.push_back(MakePlainSpinner());
  std::vector<Updatable*> list;
  for (auto& o : objects) list.push_back(o.get());
  benchmark::DoNotOptimize(list.data());
  for (auto _ : state) {
    for (Updatable* u : list) u->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_Raw10kVirtualCalls);

// The same calls with each object allocated among others about the size of what the
// engine allocates per object (GameObject, Transform, lists): separates the cost of the
// memory layout from the engine's own bookkeeping.
[[gnu::optimize("no-devirtualize-speculatively")]] void BM_Raw10kVirtualCallsSpreadLikeObjects(
    benchmark::State& state) {
  constexpr size_t kBallastBytes = 360;
  std::vector<std::unique_ptr<Updatable>> objects;
  std::vector<std::unique_ptr<char[]>> ballast;
  for (int i = 0; i < kComponents; ++i) {
    ballast.push_back(std::make_unique<char[]>(kBallastBytes));
    objects.push_back(MakePlainSpinner());
  }
  std::vector<Updatable*> list;
  for (auto& o : objects) list.push_back(o.get());
  benchmark::DoNotOptimize(list.data());
  for (auto _ : state) {
    for (Updatable* u : list) u->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_Raw10kVirtualCallsSpreadLikeObjects);

Routine WaitsLong() {
  while (true) co_await WaitForSeconds{1e6f};
}

Routine ResumesEveryFrame(int* ticks) {
  while (true) {
    co_await NextFrame{};
    ++*ticks;
  }
}

template <class Start>
void FrameWithRoutines(benchmark::State& state, Start start) {
  Engine engine;
  for (int i = 0; i < kRoutines / kRoutinesPerHost; ++i) {
    auto& host = engine.CreateObject("host").AddComponent<RoutineHost>();
    for (int j = 0; j < kRoutinesPerHost; ++j) start(host);
  }
  engine.Step(kFrame);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * kRoutines);
}

void BM_FrameWith100kRoutinesWaiting(benchmark::State& state) {
  FrameWithRoutines(state, [](RoutineHost& host) { host.StartRoutine(WaitsLong()); });
}
BENCHMARK(BM_FrameWith100kRoutinesWaiting);

void BM_FrameWith100kRoutinesResuming(benchmark::State& state) {
  int ticks = 0;
  FrameWithRoutines(state,
                    [&ticks](RoutineHost& host) { host.StartRoutine(ResumesEveryFrame(&ticks)); });
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_FrameWith100kRoutinesResuming);

// The frame that destroys a scene's worth of objects (a scene change does this).
void BM_FrameDestroying10kObjects(benchmark::State& state) {
  Engine engine;
  std::vector<GameObject*> objects;
  for (auto _ : state) {
    state.PauseTiming();
    objects.clear();
    for (int i = 0; i < kComponents; ++i) {
      GameObject& go = engine.CreateObject("c");
      go.AddComponent<Spinner>();
      objects.push_back(&go);
    }
    for (GameObject* go : objects) Destroy(go);
    state.ResumeTiming();
    engine.Step(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameDestroying10kObjects)->Unit(benchmark::kMillisecond);

// An empty frame, for the fixed cost of Step itself.
void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (auto _ : state) engine.Step(kFrame);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace
}  // namespace dz
