// What drawing one frame of the gameplay scene costs before any GPU work: collecting the
// scene's draw list (SceneDrawList), with the shadow casters outside the view, and putting
// it in drawing order, nearest first; the sun's shadow box; filling the HUD's ImGui draw
// list (the OpenGL backend that submits it is left out, so no window or GPU is needed) and
// one UI hit-test.
//
// The scene plays for a while first, so that the road is full and the bases have filled.
// The counter allocs/frame is the heap allocations one frame makes on the drawing thread
// (operator new, and ImGui's own allocator); in the steady state it should read 0.
#include <benchmark/benchmark.h>
#include <imgui.h>


#include <algorithm>
#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "bench_session.h"
#include "app/session.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/desktop/hud_renderer.h"
#include "platform/desktop/imgui_layer.h"
#include "platform/desktop/render/draw_order.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/render/sun_shadow.h"
#include "platform/foundation/log.h"
#include "platform/ui/raycast.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 20 * 60;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;


// The gameplay scene played for a while on a landscape screen; false (the benchmark skipped)
// when the session did not open.
bool Played(benchmark::State& state, bench::BenchSession& session) {
  if (!bench::SkipUnlessOpen(state, session)) return false;
  Screen::SetSize(kScreenWidth, kScreenHeight);
  for (int i = 0; i < kWarmUpFrames; ++i) session.engine().Step(kFrame);
  return true;
}

// An ImGui context with its font atlas built in memory and no renderer backend.
class HeadlessImGui {
 public:
  HeadlessImGui() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kScreenWidth, kScreenHeight);
    io.DeltaTime = static_cast<float>(kFrame);
    ImFontConfig config;
    config.SizePixels = desktop::HudFonts::kHudFontPixels;
    ImFont* font = io.Fonts->AddFontDefault(&config);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    for (auto& bold : fonts_.faces) {
      for (ImFont*& face : bold) face = font;
    }
  }
  ~HeadlessImGui() { ImGui::DestroyContext(context_); }
  HeadlessImGui(const HeadlessImGui&) = delete;
  HeadlessImGui& operator=(const HeadlessImGui&) = delete;

  const desktop::HudFonts& fonts() const { return fonts_; }

 private:
  ImGuiContext* context_ = nullptr;
  desktop::HudFonts fonts_;
};

// Runs `frame` once per iteration and reports the allocations of the timed frames.
template <class Frame>
void MeasureFrames(benchmark::State& state, Frame&& frame) {
  frame();  // the first frame sizes the buffers that later frames reuse
  frame();
  const bench::AllocationCount before = bench::AllocationsOnThisThread();
  for (auto _ : state) frame();
  const bench::AllocationCount allocations = bench::AllocationsOnThisThread() - before;
  state.counters["allocs/frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_SceneDrawList(benchmark::State& state) {
  bench::BenchSession session;
  if (!Played(state, session)) return;
  desktop::SceneDrawList list;
  const float aspect = static_cast<float>(kScreenWidth) / kScreenHeight;
  const double seconds = session.engine().time().time;
  MeasureFrames(state,
                [&] { benchmark::DoNotOptimize(list.Collect(session.engine(), aspect, seconds)); });
  state.counters["meshes"] = static_cast<double>(list.meshes().size());
  state.counters["labels"] = static_cast<double>(list.labels().size());
}
BENCHMARK(BM_SceneDrawList)->Unit(benchmark::kMicrosecond);

// The lit frame's own passes as the renderer runs them: the draw list with the casters the
// sun's square needs, the nearest-first order and the shadow box.
void BM_LitSceneDrawList(benchmark::State& state) {
  bench::BenchSession session;
  if (!Played(state, session)) return;
  const desktop::SceneLook look;
  desktop::SceneDrawList list;
  list.SetShadowReach(look.shadowReach);
  desktop::NearestFirstOrder order;
  const float aspect = static_cast<float>(kScreenWidth) / kScreenHeight;
  const double seconds = session.engine().time().time;
  MeasureFrames(state, [&] {
    if (!list.Collect(session.engine(), aspect, seconds)) return;
    const desktop::SceneView& view = list.view();
    benchmark::DoNotOptimize(order.Sort(list.meshes(), view.cameraPosition).data());
    benchmark::DoNotOptimize(
        desktop::FitSunShadow(view.shadowFocus, look.lightDirection, look.shadowReach, 1024));
  });
  state.counters["meshes"] = static_cast<double>(list.meshes().size());
  state.counters["casters"] = static_cast<double>(list.shadowCasters().size());
  // Boxes and planes among them drawn as whole faces (primitive_geometry.h).
  state.counters["one-paint"] = static_cast<double>(std::ranges::count_if(
      list.meshes(), [](const desktop::MeshDraw& d) {
        return d.isOnePaint && desktop::HasOnePaintBuild(d.shape);
      }));
}
BENCHMARK(BM_LitSceneDrawList)->Unit(benchmark::kMicrosecond);

void BM_HudDrawList(benchmark::State& state) {
  bench::BenchSession session;
  if (!Played(state, session)) return;
  HeadlessImGui imgui;
  desktop::HudRenderer hud;
  const desktop::HudView view{kScreenHeight, 1, {}};
  int drawn = 0;
  MeasureFrames(state, [&] {
    ImGui::NewFrame();
    drawn = hud.Draw(session.engine(), *ImGui::GetBackgroundDrawList(), imgui.fonts(), view);
    ImGui::Render();
  });
  state.counters["drawn"] = drawn;
}
BENCHMARK(BM_HudDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiHitTest(benchmark::State& state) {
  bench::BenchSession session;
  if (!Played(state, session)) return;
  const Vec2 centre{kScreenWidth / 2.0f, kScreenHeight / 2.0f};
  MeasureFrames(state, [&] { benchmark::DoNotOptimize(UiRaycast(session.engine(), centre)); });
}
BENCHMARK(BM_UiHitTest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dz
