// Analytics on the main thread: what sending an event costs while the event log's worker
// writes, a frame that sends a thousand of them, and the log's write throughput.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench_session.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/core/engine.h"
#include "platform/services/analytics_service.h"
#include "platform/services/event_log.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {


// An engine with a ready facade over a real event log in a temporary folder.
struct ReadyFacade {
  bench::TempDir dir;
  std::unique_ptr<PrefsStore> prefs = PrefsStore::Open(dir.path() / "prefs.sqlite");
  std::unique_ptr<AnalyticsService> service;
  std::unique_ptr<Engine> engine;
  JorvAnalysisManager* facade = nullptr;

  ReadyFacade() {
    Prefs::Attach(prefs.get());
    service = std::make_unique<AnalyticsService>(AnalyticsServiceOptions{dir.path(), {}, {}});
    std::string error;
    service->OpenLog(&error);
    AnalyticsService::SetCurrent(service.get());
    engine = std::make_unique<Engine>();
    facade = &engine->CreateObject("Analytics").AddComponent<JorvAnalysisManager>();
    facade->sendAnalytics = true;  // as after a successful dependency check
  }
  ~ReadyFacade() {
    engine.reset();
    service.reset();
    Prefs::Detach();
  }
};

void BM_AnalyticsOneEventOnTheMainThread(benchmark::State& state) {
  ReadyFacade world;
  for (auto _ : state) world.facade->CustomEvent("Deduzizo_3_Sold");
  world.service->eventLog()->Flush();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyticsOneEventOnTheMainThread);

void BM_AnalyticsFrameSendingAThousandEvents(benchmark::State& state) {
  ReadyFacade world;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) world.facade->CustomEvent("Session_1_Minutes");
    world.engine->Step(1.0 / 60.0);
  }
  world.service->eventLog()->Flush();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AnalyticsFrameSendingAThousandEvents)->Unit(benchmark::kMicrosecond);

void BM_AnalyticsEventLogWriteThroughput(benchmark::State& state) {
  bench::TempDir dir;
  std::string error;
  auto log = EventLog::Open(dir.path() / EventLog::kFileName, &error);
  const int batch = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) log->Append({"Lock_1_Mint", "{}", "bench", 1.0});
    log->Flush();  // written: the clock stops only once the disk has it
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
// On wall time: the work is the worker's, the main thread only waits for it.
BENCHMARK(BM_AnalyticsEventLogWriteThroughput)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dz
