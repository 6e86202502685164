#include "app/window_front_end.h"

#include <SDL.h>
#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "app/script_runner.h"
#include "app/script_window_input.h"
#include "app/window_ads.h"
#include "app/window_game_controls.h"
#include "platform/ads/ad_network.h"
#include "platform/audio/audio_backend.h"
#include "platform/camera/camera.h"
#include "platform/desktop/desktop_system_calls.h"
#include "platform/desktop/dialog_overlay.h"
#include "platform/desktop/audio/sdl_mixer_backend.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/frame_pacing.h"
#include "platform/desktop/game_controller.h"
#include "platform/desktop/hud_renderer.h"
#include "platform/desktop/imgui_layer.h"
#include "platform/desktop/overlay.h"
#include "platform/desktop/render/model_previews.h"
#include "platform/desktop/render/resolution_controller.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window.h"
#include "platform/core/engine.h"
#include "platform/device/system_dialogs.h"
#include "platform/input/input_service.h"
#include "platform/foundation/log.h"
#include "platform/navigation/navigation_service.h"
#include "platform/storage/prefs.h"
#include "platform/core/time.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"

namespace dz {
namespace {

using Clock = std::chrono::steady_clock;

constexpr desktop::WindowSize kLandscapeSize{1280, 720};
constexpr desktop::WindowSize kPhoneSize{2400, 1080};
constexpr double kFirstFrameSeconds = 1.0 / 60;
constexpr int kMinimisedWaitMilliseconds = 100;
// Below this frame rate the game has judged the machine slow: the cheaper shadows go with it.
constexpr int kFullEffectsFrameRate = 60;
constexpr float kFocusRingPixels = 4;  // at a framebuffer scale of 1
constexpr ImU32 kFocusRingColour = IM_COL32(255, 214, 10, 255);
// The frame report starts timing after this much of the run: the scene's loads and the
// driver's shader compiles are behind by then, and the gameplay road is full (its walkers
// reach the road's end after about 30 s).
constexpr double kFrameReportSettleSeconds = 32;

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// --frame-report: the frames from a moment of the run on, each from its start to its swap
// (the work), and all of them from the first one's start to the end of the last one's pause
// (the rate the player sees).
class FrameReport {
 public:
  // Frames are timed once the run is `startSeconds` in (an infinite start waits for StartAt).
  FrameReport(int frames, double startSeconds) : wanted_(frames), startSeconds_(startSeconds) {}
  bool IsOn() const { return wanted_ > 0; }
  bool IsDone() const { return IsOn() && counted_ >= wanted_; }
  // Times the frames from the one that follows `runSeconds` of the run.
  void StartAt(double runSeconds) { startSeconds_ = runSeconds; }
  void AddFrame(double runSeconds, Clock::time_point start, Clock::time_point swapped) {
    if (!IsOn() || runSeconds < startSeconds_ || IsDone()) return;
    if (counted_ == 0) first_ = start;
    ++counted_;
    busySeconds_ += SecondsBetween(start, swapped);
  }
  void Print(Clock::time_point end, desktop::WindowSize internal) const {
    const double wall = SecondsBetween(first_, end);
    fmt::print("fps {:.1f}\ncpu ms per frame {:.2f}\ninternal resolution {}x{}\n",
               wall > 0 ? counted_ / wall : 0.0, 1000 * busySeconds_ / std::max(counted_, 1),
               internal.width, internal.height);
    std::fflush(stdout);
  }

 private:
  int wanted_ = 0;
  double startSeconds_ = 0;
  int counted_ = 0;
  double busySeconds_ = 0;
  Clock::time_point first_;
};

// A touch in its Ended or Canceled phase has let go, so its widget must not be drawn pressed.
bool IsHeld(TouchPhase phase) {
  return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

// The run's frames; a script steps them itself (ScriptFrames), between drawn frames.
class WindowRun final : public ScriptFrames {
 public:
  WindowRun(Engine& engine, const RunOptions& options, const std::function<bool()>& isStopRequested,
            const WindowRunHooks& hooks, bool isScripted, WindowRunResult& result)
      : engine_(engine),
        options_(options),
        isStopRequested_(isStopRequested),
        hooks_(hooks),
        isScripted_(isScripted),
        result_(result),
        frameReport_(options.frameReportFrames,
                     isScripted ? std::numeric_limits<double>::infinity()
                                : kFrameReportSettleSeconds),
        screenBefore_{Screen::width(), Screen::height()} {}

  ~WindowRun() override {
    if (isAudioInstalled_) AudioBackend::SetCurrent(std::move(previousAudio_));
    if (input_) engine_.Service<InputService>().SetSource(nullptr);
    if (isAdvertsClosedByPlayer_) {
      for (AdNetwork* network : {AdNetwork::Current(), AdNetwork::Second()}) {
        if (network) network->SetAutoClose(true);
      }
    }
    Screen::SetSize(screenBefore_.width, screenBefore_.height);
  }

  bool Open(std::string& error) {
    desktop::WindowSettings settings;
    settings.size = options_.isPhone ? kPhoneSize : kLandscapeSize;
    settings.isFullscreen = options_.isFullscreen || Prefs::GetInt(kFullscreenKey) != 0;
    window_ = desktop::Window::Open(settings, error);
    if (!window_) return false;
    controllers_ = std::make_unique<desktop::GameControllers>();
    imgui_ = desktop::ImGuiLayer::Open(*window_, error);
    if (!imgui_) return false;
    renderer_ = std::make_unique<desktop::SceneRenderer>();
    if (!renderer_->Initialize(error)) return false;
    previewPainter_ = std::make_unique<desktop::ScenePreviewPainter>(*renderer_);
    previews_ = std::make_unique<desktop::ModelPreviews>(*previewPainter_,
                                                         desktop::TemplatesOf(engine_));
    displayHz_ = window_->displayRefreshHz();

    std::string soundError;
    if (std::unique_ptr<desktop::SdlMixerAudioBackend> sound =
            desktop::SdlMixerAudioBackend::Open(soundError)) {
      previousAudio_ = AudioBackend::SetCurrent(std::move(sound));
      isAudioInstalled_ = true;
    } else {
      Log::Message(fmt::format("No sound: {}", soundError));
    }
    InputService& inputService = engine_.Service<InputService>();
    if (isScripted_) {
      ScriptWindowInput& both = inputService.EmplaceSource<ScriptWindowInput>();
      input_ = &both.window();
      scriptInput_ = &both.script();
    } else {
      input_ = &inputService.EmplaceSource<desktop::DesktopInputSource>();
    }
    SyncScreen();
    // In the window the player closes full-screen adverts; under a script they close
    // themselves, as headless, so that a script plays the same game in both.
    if (!isScripted_) {
      for (AdNetwork* network : {AdNetwork::Current(), AdNetwork::Second()}) {
        if (network) network->SetAutoClose(false);
      }
      isAdvertsClosedByPlayer_ = true;
    }
    return true;
  }

  // --frame-report under a script: times the frames from the next one on and ends the run
  // when they are done (or when it ends otherwise).
  void RunTheFrameReport() {
    frameReport_.StartAt(runSeconds_);
    while (Frame()) {
    }
  }

  // The script's input, merged with the player's; valid after Open when scripted.
  ScriptedInputSource& scriptInput() { return *scriptInput_; }

  void Begin() {
    const desktop::WindowSize size = window_->drawableSize();
    Log::Message(fmt::format("Window session: scene {}, {} window {}x{}, seed {}", options_.scene,
                             options_.isPhone ? "phone" : "landscape", size.width, size.height,
                             options_.seed));
    Pace();  // the swap interval of the first frame
    wallStart_ = Clock::now();
    last_ = wallStart_ - std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(kFirstFrameSeconds));
  }

  // Steps, draws and paces one frame (waiting while minimised); false once the run is over.
  bool Frame() {
    if (isOver_) return false;
    RunResult& run = result_.run;
    for (;;) {
      if (hooks_.beforeEvents) hooks_.beforeEvents(engine_, runSeconds_);
      // 1. events
      SDL_Event event;
      while (SDL_PollEvent(&event)) HandleEvent(event);
      if (isClosed_) {
        run.end = RunEnd::GameQuit;
        break;
      }
      if (isStopRequested_ && isStopRequested_()) {
        run.end = RunEnd::StopRequested;
        break;
      }
      if (isMinimised_) {
        SDL_WaitEventTimeout(nullptr, kMinimisedWaitMilliseconds);
        last_ = Clock::now();  // time away is not played
        continue;
      }
      const Clock::time_point frameStart = Clock::now();
      const double frameSeconds = std::min(SecondsBetween(last_, frameStart), kMaxFrameSeconds);
      last_ = frameStart;
      SyncScreen();

      // 2. the game
      controls_.BeforeFrame(engine_, *input_);
      engine_.Step(frameSeconds);
      controls_.AfterFrame(*input_);
      const Clock::time_point simulated = Clock::now();
      ++run.frames;
      runSeconds_ += frameSeconds;
      if (engine_.IsQuitting()) {
        run.end = RunEnd::GameQuit;
        break;
      }

      // 3.-5. drawing
      Draw();
      const Clock::time_point drawn = Clock::now();  // the swap may wait for the display
      TakeScreenshotWhenDue(result_);
      window_->Swap();
      times_.Add(SecondsBetween(previousFrameStart_, frameStart),
                 SecondsBetween(frameStart, simulated), SecondsBetween(simulated, drawn));
      previousFrameStart_ = frameStart;
      const Clock::time_point swapped = Clock::now();
      frameReport_.AddFrame(runSeconds_, frameStart, swapped);
      FitTheWorldsResolution(SecondsBetween(frameStart, swapped));

      if (options_.isQuitAfterGiven && runSeconds_ >= options_.quitAfter) {
        run.end = RunEnd::TimeUp;
        break;
      }
      // 6. pacing
      const double minFrameSeconds = Pace();
      if (minFrameSeconds > 0) {
        std::this_thread::sleep_until(frameStart +
                                      std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(minFrameSeconds)));
      }
      if (frameReport_.IsDone()) {
        const desktop::SceneRenderStats drawn = renderer_->LastStats();
        frameReport_.Print(Clock::now(), {drawn.internalWidth, drawn.internalHeight});
        run.end = RunEnd::TimeUp;
        break;
      }
      return true;
    }
    isOver_ = true;
    return false;
  }

  // The run's times, once it is over (a script that ended ends it as time up).
  void Finish() {
    RunResult& run = result_.run;
    run.simulatedSeconds = runSeconds_;
    run.wallSeconds = SecondsBetween(wallStart_, Clock::now());
  }

  // ScriptFrames: a script's commands run between the drawn frames.
  bool Step() override { return Frame(); }
  bool IsOver() const override { return isOver_; }
  Mark Now() const override { return {result_.run.frames, runSeconds_}; }
  bool HasPassed(const Mark& since, double seconds) const override {
    return runSeconds_ - since.seconds >= seconds;
  }
  std::string StepAndScreenshot(const std::filesystem::path& file) override {
    scriptShot_ = file;
    scriptShotError_.clear();
    if (!Frame() && scriptShot_) {
      Log::Message(fmt::format("[script] the run ended before the screenshot {}", file.string()));
    }
    scriptShot_.reset();
    return scriptShotError_;
  }
  // As a click there would: a dialog takes every press, then the adverts' boxes.
  std::string OfferTapToOverlays(Vec2 point) override {
    const desktop::WindowSize pixels = window_->drawableSize();
    const desktop::WindowSize units = window_->size();
    if (pixels.width <= 0 || pixels.height <= 0) return {};
    const float x = point.x * static_cast<float>(units.width) / static_cast<float>(pixels.width);
    const float y = (static_cast<float>(pixels.height) - point.y) *
                    static_cast<float>(units.height) / static_cast<float>(pixels.height);
    if (dialogOverlay_.HandlePress(x, y, SystemDialogs::Current())) return "the system dialog";
    if (adsOverlay_.HandlePress(x, y, {AdNetwork::Current(), AdNetwork::Second()},
                                CurrentAdPanels())) {
      return "an advert";
    }
    return {};
  }

 private:
  void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        isClosed_ = true;
        return;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window.event);
        return;
      case SDL_KEYDOWN:
        if (!event.key.repeat) {
          if (event.key.keysym.scancode == SDL_SCANCODE_F3) {
            isOverlayShown_ = !isOverlayShown_;
            return;
          }
          if (IsFullscreenKey(event.key.keysym)) {
            ToggleFullscreen();
            return;
          }
          if (controls_.HandleKeyDown(event.key.keysym.scancode)) return;
        }
        break;
      case SDL_CONTROLLERDEVICEADDED:
        controllers_->Handle(event);
        return;
      case SDL_CONTROLLERDEVICEREMOVED:
        controllers_->Handle(event);
        break;  // the input source lets go of what it held
      case SDL_CONTROLLERBUTTONDOWN:
        if (controls_.HandleControllerButton(
                engine_, static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
          return;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A system dialog takes every press; then adverts and advert panels over the game.
        if (dialogOverlay_.HandlePress(static_cast<float>(event.button.x),
                                       static_cast<float>(event.button.y), SystemDialogs::Current())) {
          return;
        }
        if (adsOverlay_.HandlePress(
                static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                {AdNetwork::Current(), AdNetwork::Second()}, CurrentAdPanels())) {
          return;
        }
        break;
      default:
        break;
    }
    input_->Handle(event);
  }

  void HandleWindowEvent(Uint8 what) {
    switch (what) {
      case SDL_WINDOWEVENT_CLOSE:
        isClosed_ = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        hasFocus_ = false;
        // The key and button releases may go to another window from now on, so held input is let
        // go here or it would stay stuck.
        input_->ReleaseAll();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        hasFocus_ = true;
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        isMinimised_ = true;
        input_->ReleaseAll();
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        isMinimised_ = false;
        break;
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        displayHz_ = window_->displayRefreshHz();
        break;
      default:
        return;
    }
    // The game hears of it as a phone app hears of going to the background and back.
    engine_.SetApplicationPaused(isMinimised_ || !hasFocus_);
  }

  static bool IsFullscreenKey(const SDL_Keysym& key) {
    const bool isEnter =
        key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
    return key.scancode == SDL_SCANCODE_F11 || (isEnter && (key.mod & KMOD_ALT) != 0);
  }

  void ToggleFullscreen() {
    const bool wanted = !window_->isFullscreen();
    if (!window_->SetFullscreen(wanted)) return;
    Prefs::SetInt(kFullscreenKey, wanted ? 1 : 0);
    Log::Message(wanted ? "Full screen" : "Windowed");
  }

  // A ring around the button the controller's d-pad focused.
  void DrawFocusRing(ImDrawList& draw, float framebufferScale) {
    const Button* button = controls_.focused(engine_);
    const RectTransform* rect = button ? button->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    const Rect r = rect->ScreenRect();
    const float scale = framebufferScale > 0 ? framebufferScale : 1;
    const float height = static_cast<float>(Screen::height());
    const float gap = kFocusRingPixels;
    draw.AddRect(ImVec2(r.xMin() / scale - gap, (height - r.yMax()) / scale - gap),
                 ImVec2(r.xMax() / scale + gap, (height - r.yMin()) / scale + gap),
                 kFocusRingColour, 0, 0, kFocusRingPixels);
  }

  // The game's screen is the drawable area; pointers map onto it.
  void SyncScreen() {
    const desktop::WindowSize pixels = window_->drawableSize();
    const desktop::WindowSize units = window_->size();
    // A window with no drawable area must not give the game a zero-sized screen; the last usable
    // size stays.
    if (pixels.width > 0 && pixels.height > 0) Screen::SetSize(pixels.width, pixels.height);
    // Window units and pixels differ on high-density displays: a 1280x720 window with a 2560x1440
    // drawable has two pixels to the unit.
    input_->SetMapping({units.width, units.height, pixels.width, pixels.height});
  }

  void Draw() {
    const desktop::WindowSize pixels = window_->drawableSize();
    previews_->Update(engine_, Time::unscaledDeltaTime());
    renderer_->Render(engine_, pixels.width, pixels.height);
    imgui_->BeginFrame();
    const std::vector<Selectable*>& pressed = PressedWidgets();
    const desktop::HudView view{Screen::height(), ImGui::GetIO().DisplayFramebufferScale.x,
                                pressed, previews_.get()};
    const int hudDrawn =
        hud_.Draw(engine_, *ImGui::GetBackgroundDrawList(), imgui_->hudFonts(), view);
    DrawFocusRing(*ImGui::GetBackgroundDrawList(), view.pixelsPerImGuiUnit);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    adsOverlay_.Draw(*ImGui::GetBackgroundDrawList(), imgui_->hudFonts().Face(true, false),
                     {AdNetwork::Current(), AdNetwork::Second()}, CurrentAdPanels(), display.x,
                     display.y);
    dialogOverlay_.Draw(*ImGui::GetBackgroundDrawList(), imgui_->hudFonts().Face(true, false),
                        SystemDialogs::Current(), display.x, display.y, Time::realtimeSinceStartup());
    if (isOverlayShown_) {
      const NavigationService* navigation = engine_.FindService<NavigationService>();
      desktop::OverlayStats stats;
      stats.times = &times_;
      stats.objects = engine_.ObjectCount();
      stats.navigationAgents = navigation ? navigation->AgentsOnMesh() : 0;
      stats.sceneObjectsDrawn = renderer_->LastStats().objects;
      stats.hudWidgetsDrawn = hudDrawn;
      desktop::DrawOverlay(stats, imgui_->overlayFont());
    }
    imgui_->EndFrame();
  }

  // The widgets under the pointers held now, drawn pressed.
  const std::vector<Selectable*>& PressedWidgets() {
    // Rebuilt for every drawn frame, after the step, so no widget pointer is carried over from a
    // frame in which the game may have destroyed it. The returned reference is good until the next
    // call.
    pressed_.clear();
    const InputService& input = engine_.Service<InputService>();
    for (const Touch& touch : input.touches()) {
      if (!IsHeld(touch.phase)) continue;
      if (Selectable* widget = UiRaycast(engine_, touch.position)) pressed_.push_back(widget);
    }
    if (input.GetMouseButton(0)) {
      if (Selectable* widget = UiRaycast(engine_, input.mousePosition()))
        pressed_.push_back(widget);
    }
    return pressed_;
  }

  // Writes the frame drawn now (before the swap); the problem, or empty.
  std::string WriteScreenshot(const std::filesystem::path& file) {
    const desktop::WindowSize pixels = window_->drawableSize();
    std::string error;
    if (!desktop::SaveScreenshot(file, pixels.width, pixels.height, error)) {
      Log::Error(fmt::format("The screenshot was not written: {}", error));
      return error;
    }
    Log::Message(fmt::format("Screenshot of {}x{} at {:.2f} s written to {}", pixels.width,
                             pixels.height, runSeconds_, file.string()));
    return {};
  }

  // The --screenshot at --at, and the one a script asked for in this frame.
  void TakeScreenshotWhenDue(WindowRunResult& result) {
    if (scriptShot_) {
      scriptShotError_ = WriteScreenshot(*scriptShot_);
      scriptShot_.reset();
    }
    if (options_.screenshotFile.empty() || isScreenshotTaken_ ||
        runSeconds_ < options_.screenshotAt) {
      return;
    }
    isScreenshotTaken_ = true;
    result.screenshotError = WriteScreenshot(options_.screenshotFile);
    result.isScreenshotWritten = result.screenshotError.empty();
  }

  // The world's drawing size follows the frame's work; the effects follow the game's rate.
  void FitTheWorldsResolution(double workSeconds) {
    const int target = Application::targetFrameRate();
    // A rate above 60 is not worth a softer picture: the budget is that of 60 at most.
    const int rate = target > 0 ? target : (displayHz_ > 0 ? displayHz_ : kFullEffectsFrameRate);
    resolution_.SetFrameBudget(1.0 / std::min(rate, kFullEffectsFrameRate));
    renderer_->SetResolutionScale(resolution_.AddFrame(workSeconds));
    renderer_->SetTier(target > 0 && target < kFullEffectsFrameRate ? desktop::RenderTier::Low
                                                                    : desktop::RenderTier::High);
  }

  // Applies the game's wishes of the moment; returns how far apart frames must start.
  double Pace() {
    const int target = Application::targetFrameRate();
    const int vSync = QualitySettings::vSyncCount();
    desktop::FramePacing pacing = desktop::PaceFrames(target, vSync, displayHz_);
    // Calls the driver only when the wish changes and was not the one last refused. The initial -1
    // makes the first frame set its interval.
    if (pacing.swapInterval != swapInterval_ && pacing.swapInterval != refusedInterval_) {
      if (window_->SetSwapInterval(pacing.swapInterval)) {
        swapInterval_ = pacing.swapInterval;
      } else {
        refusedInterval_ = pacing.swapInterval;  // asked once, not every frame
      }
    }
    // Falls back to no swap wait and lets sleeping space the frames. If 2 is refused, this sets 0
    // once; later frames still wishing for 2 ask the driver nothing and only recompute the pacing.
    if (pacing.swapInterval == refusedInterval_) {
      if (swapInterval_ != 0 && window_->SetSwapInterval(0)) swapInterval_ = 0;
      pacing = desktop::PaceFrames(target, vSync, displayHz_, /*isSwapIntervalRefused=*/true);
    }
    return pacing.minFrameSeconds;
  }

  Engine& engine_;
  const RunOptions& options_;
  const std::function<bool()>& isStopRequested_;
  const WindowRunHooks& hooks_;
  const bool isScripted_;
  WindowRunResult& result_;
  FrameReport frameReport_;
  desktop::WindowSize screenBefore_;

  // Declared in the order they are made; destroyed the other way round.
  std::unique_ptr<desktop::Window> window_;
  std::unique_ptr<desktop::GameControllers> controllers_;
  std::unique_ptr<desktop::ImGuiLayer> imgui_;
  std::unique_ptr<desktop::SceneRenderer> renderer_;
  std::unique_ptr<desktop::ScenePreviewPainter> previewPainter_;
  std::unique_ptr<desktop::ModelPreviews> previews_;
  desktop::HudRenderer hud_;
  desktop::AdsOverlay adsOverlay_;
  desktop::DialogOverlay dialogOverlay_;
  bool isAdvertsClosedByPlayer_ = false;
  std::unique_ptr<AudioBackend> previousAudio_;
  bool isAudioInstalled_ = false;
  desktop::DesktopInputSource* input_ = nullptr;  // owned by the engine's input service
  ScriptedInputSource* scriptInput_ = nullptr;    // the same, when scripted

  WindowGameControls controls_;
  desktop::FrameTimeAverage times_;
  desktop::ResolutionController resolution_;
  std::vector<Selectable*> pressed_;
  Clock::time_point previousFrameStart_ = Clock::now();
  Clock::time_point wallStart_, last_;
  double runSeconds_ = 0;
  int displayHz_ = 0;
  int swapInterval_ = -1;     // as last set; -1 before the first
  int refusedInterval_ = -1;  // the driver would not take it
  bool hasFocus_ = true;
  bool isMinimised_ = false;
  bool isClosed_ = false;
  bool isOverlayShown_ = false;
  bool isScreenshotTaken_ = false;
  bool isOver_ = false;
  std::optional<std::filesystem::path> scriptShot_;  // due in the coming frame
  std::string scriptShotError_;
};

}  // namespace

WindowRunResult RunWindow(Engine& engine, const RunOptions& options,
                          const std::function<bool()>& isStopRequested,
                          const WindowRunHooks& hooks,
                          std::optional<std::span<const ScriptCommand>> script) {
  WindowRunResult result;
  WindowRun window(engine, options, isStopRequested, hooks, script.has_value(), result);
  if (!window.Open(result.error)) return result;
  result.isOpened = true;
  const desktop::DesktopSystemCalls systemCalls;  // the browser and the controller's rumble
  window.Begin();
  if (script) {
    result.scriptError = PlayScript(engine, *script, window, window.scriptInput());
    // A script that quit (or failed) ends the run there; the run may have ended already.
    const bool isQuit = std::ranges::any_of(*script, [](const ScriptCommand& c) {
      return std::holds_alternative<QuitCommand>(c.action);
    });
    if (options.frameReportFrames > 0 && !result.scriptError) {
      if (isQuit) {
        Log::Message("[script] the script quits the run: no frames are timed");
      } else {
        window.RunTheFrameReport();
      }
    }
  } else {
    while (window.Frame()) {
    }
  }
  window.Finish();
  return result;
}

}  // namespace dz
