#include "app/script_runner.h"

#include "platform/camera/camera.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "app/script_log_watch.h"
#include "app/script_tap.h"
#include "app/steering.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/device/system_dialogs.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

// The headless run loop's fixed frames, at most `maxFrames` of them.
class HeadlessScriptFrames final : public ScriptFrames {
 public:
  HeadlessScriptFrames(Engine& engine, int64_t maxFrames,
                       const std::function<bool()>& isStopRequested)
      : engine_(engine), maxFrames_(maxFrames), isStopRequested_(isStopRequested) {}

  bool Step() override {
    if (IsOver()) return false;
    const RunResult step = RunHeadless(engine_, 1, isStopRequested_);
    run_.frames += step.frames;
    run_.end = step.end;
    return !IsOver();
  }
  bool IsOver() const override {
    return run_.end != RunEnd::TimeUp || run_.frames >= maxFrames_ ||
           (isStopRequested_ && isStopRequested_());
  }
  Mark Now() const override {
    return {run_.frames, static_cast<double>(run_.frames) * kHeadlessFrameSeconds};
  }
  // Counted in whole frames, so that 2 s is exactly 120 of them.
  bool HasPassed(const Mark& since, double seconds) const override {
    return run_.frames - since.frames >= HeadlessFrameCount(seconds);
  }
  std::string StepAndScreenshot(const std::filesystem::path& /*file*/) override {
    return "a headless run draws no frames";  // refused before the run (FindWindowOnlyCommand)
  }
  std::string OfferTapToOverlays(Vec2 /*point*/) override { return {}; }  // none headless

  const RunResult& run() const { return run_; }

 private:
  Engine& engine_;
  const int64_t maxFrames_;
  const std::function<bool()>& isStopRequested_;
  RunResult run_;
};

class ScriptRunner {
 public:
  // The log is watched from here on for the commands' wait_log texts.
  ScriptRunner(Engine& engine, std::span<const ScriptCommand> commands, ScriptFrames& frames,
               ScriptedInputSource& input)
      : engine_(engine), commands_(commands), frames_(frames), input_(input), logWatch_(commands) {}

  std::optional<ScriptError> Run() {
    for (const ScriptCommand& command : commands_) {
      if (IsOver()) break;
      Log::Message(fmt::format("{}line {}: {}", kScriptLogPrefix, command.line, command.text));
      if (std::optional<std::string> problem =
              std::visit([this](const auto& action) { return Execute(action); }, command.action)) {
        return ScriptError{command.line, std::move(*problem)};
      }
    }
    return std::nullopt;
  }

 private:
  using Problem = std::optional<std::string>;

  // The run is over or the script quit.
  bool IsOver() const { return isQuit_ || frames_.IsOver(); }

  enum class Waited { Done, TimeUp, RunOver };

  // Steps frames until `isDone` says so (asked before every frame), `seconds` of game time
  // have passed or the run is over.
  Waited StepFor(double seconds, const std::function<bool()>& isDone = {}) {
    const ScriptFrames::Mark start = frames_.Now();
    for (;;) {
      if (isDone && isDone()) return Waited::Done;
      if (frames_.HasPassed(start, seconds)) return Waited::TimeUp;
      if (!frames_.Step()) return Waited::RunOver;
    }
  }

  Problem Execute(const WaitCommand& wait) {
    StepFor(wait.seconds);
    return std::nullopt;
  }

  Problem Execute(const HoldCommand& hold) {
    input_.SetAxis(hold.axis, hold.value);
    StepFor(hold.seconds);
    input_.SetAxis(hold.axis, 0);
    return std::nullopt;
  }

  // What a press of a button by that name would meet: the button a player would press, or
  // what stops the press.
  struct PressTarget {
    Button* button = nullptr;  // set when a press would work
    std::string why;           // otherwise: what stops it
    bool isUp = false;         // a button of that name is shown, though it cannot be pressed
  };

  // Among the shown buttons of that name the first that a tap at its centre reaches. Hidden
  // ones are searched too, so that pressing one names the actual problem.
  PressTarget FindPressTarget(const std::string& name) {
    PressTarget target;
    bool isHiddenOne = false;
    for (Button* button : engine_.FindObjectsOfType<Button>(/*includeInactive=*/true)) {
      if (button->gameObject().name() != name) continue;
      if (!button->gameObject().activeInHierarchy()) {
        isHiddenOne = true;
        continue;
      }
      const std::string problem = button->IsInteractable() ? WhyTapMisses(engine_, *button)
                                                           : std::string("is not interactable");
      if (problem.empty()) return PressTarget{button, {}, true};
      if (!target.isUp)
        target = PressTarget{nullptr, fmt::format("the button '{}' {}", name, problem), true};
    }
    if (!target.isUp) {
      target.why = isHiddenOne ? fmt::format("the button '{}' is hidden", name)
                               : fmt::format("no button named '{}'", name);
    }
    return target;
  }

  // A tap at the button's centre, as a player's: it fails when the button is hidden, locked,
  // or something else (a panel, an advert, a dialog) would take the tap.
  Problem Execute(const PressCommand& press) {
    const PressTarget target = FindPressTarget(press.buttonName);
    if (!target.button) return target.why;
    if (!target.button->Click())
      return fmt::format("the button '{}' is not interactable", press.buttonName);
    return std::nullopt;
  }

  // Until a press of the button would work: it is shown, takes input and nothing covers it.
  Problem Execute(const WaitForCommand& waitFor) {
    const Waited waited = StepFor(waitFor.seconds, [&] {
      return FindPressTarget(waitFor.buttonName).button != nullptr;
    });
    if (waited != Waited::TimeUp) return std::nullopt;
    // A button that is up but cannot be pressed says why.
    const PressTarget target = FindPressTarget(waitFor.buttonName);
    return fmt::format("the button '{}' did not show within {:.0f} s{}", waitFor.buttonName,
                       waitFor.seconds, target.isUp ? " (" + target.why + ")" : "");
  }

  // Until the game has logged a line with the text that no earlier wait_log took.
  Problem Execute(const WaitLogCommand& waitLog) {
    const Waited waited = StepFor(waitLog.seconds, [&] { return logWatch_.Take(waitLog.text); });
    if (waited != Waited::TimeUp) return std::nullopt;
    return fmt::format("no log line with '{}' within {:.0f} s", waitLog.text, waitLog.seconds);
  }

  // Until an active object answers to the name or path (or none does).
  Problem Execute(const WaitUntilCommand& waitUntil) {
    const Waited waited = StepFor(waitUntil.seconds, [&] {
      return (engine_.Find(waitUntil.objectPath) != nullptr) == waitUntil.isActive;
    });
    if (waited != Waited::TimeUp) return std::nullopt;
    return fmt::format("'{}' was not {} within {:.0f} s", waitUntil.objectPath,
                       waitUntil.isActive ? "shown" : "hidden", waitUntil.seconds);
  }

  // Until a system dialog waits for the player's answer.
  Problem Execute(const WaitDialogCommand& waitDialog) {
    const Waited waited = StepFor(waitDialog.seconds, [] {
      const SystemDialogs* dialogs = SystemDialogs::Current();
      return dialogs && dialogs->Waiting();
    });
    if (waited != Waited::TimeUp) return std::nullopt;
    return fmt::format("no system dialog came up within {:.0f} s", waitDialog.seconds);
  }

  // As the player's press of the dialog's button: the answer reaches the game through the
  // dialogs' thread, on a later frame.
  Problem Execute(const AnswerDialogCommand& answer) {
    SystemDialogs* dialogs = SystemDialogs::Current();
    if (!dialogs || !dialogs->AnswerWaiting({answer.isPositive, ""})) {
      return std::string("no system dialog waits for an answer");
    }
    return std::nullopt;
  }

  // A tap that an advert, an advert panel or a dialog takes never reaches the game, as in
  // the window; there the window's dialog and advert boxes answer it as a click.
  Problem Execute(const TapCommand& command) {
    TapCommand tap = command;
    if (tap.isPercent) {
      tap.point = {tap.point.x * static_cast<float>(Screen::width()) / 100,
                   tap.point.y * static_cast<float>(Screen::height()) / 100};
    }
    std::string cover = frames_.OfferTapToOverlays(tap.point);
    if (cover.empty()) cover = FindTapTaker(engine_, tap.point).cover;
    if (cover.empty()) {
      input_.Tap(tap.point);
    } else {
      Log::Message(fmt::format("{}the tap at ({:.0f}, {:.0f}) went to {}", kScriptLogPrefix,
                               tap.point.x, tap.point.y, cover));
    }
    // Down in the first frame, up in the second.
    if (frames_.Step()) frames_.Step();
    return std::nullopt;
  }

  Problem Execute(const WalkToCommand& walk) {
    // Both are looked up again every frame: either may be destroyed on the way.
    if (!engine_.Find(walk.objectPath)) return fmt::format("no object '{}'", walk.objectPath);
    if (!FindPlayer(engine_))
      return std::string("walk_to needs a player character (tagged Player)");

    NavMeshPath path;
    Problem problem;
    float distance = 0;
    const Waited waited = StepFor(kWalkTimeoutSeconds, [&] {
      const GameObject* target = engine_.Find(walk.objectPath);
      const Transform* player = FindPlayer(engine_);
      if (!target || !player) {
        problem = fmt::format("walk_to '{}': the {} is gone", walk.objectPath,
                              target ? "player character" : "target");
        return true;
      }
      const Vec3 from = player->position(), to = target->transform().position();
      distance = GroundDistance(from, to);
      if (distance <= kWalkArrivalMetres) return true;
      // Set for the coming frame; let go below if the time is up instead.
      const Vec2 stick = StickToward(from, NextWaypoint(from, to, path), MainCameraYawDegrees());
      input_.SetAxis("Horizontal", stick.x);
      input_.SetAxis("Vertical", stick.y);
      return false;
    });
    if (waited == Waited::TimeUp) {
      problem = fmt::format("walk_to '{}': not reached within {:.0f} s ({:.1f} m away)",
                            walk.objectPath, kWalkTimeoutSeconds, distance);
    }
    input_.SetAxis("Horizontal", 0);
    input_.SetAxis("Vertical", 0);
    return problem;
  }

  Problem Execute(const TapObjectCommand& tap) {
    const GameObject* target = engine_.Find(tap.objectPath);
    if (!target) return fmt::format("no object '{}'", tap.objectPath);
    const Camera* camera = Camera::main();
    if (!camera) return std::string("tap_object needs a main camera");
    const Vec3 screen = camera->WorldToScreenPoint(target->transform().position());
    // A depth of zero or less is not in front of the camera. The right and top edges are outside:
    // on a screen 1080 wide, x = 1079.5 passes and 1080 does not.
    if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x >= Screen::width() ||
        screen.y >= Screen::height()) {
      return fmt::format("'{}' is not on the screen", tap.objectPath);
    }
    // The point is fixed before the two frames of the tap run, so the tap does not follow an
    // object that moves meanwhile.
    return Execute(TapCommand{{screen.x, screen.y}});
  }

  // The next frame drawn, as the player sees it.
  Problem Execute(const ScreenshotCommand& shot) {
    std::string problem = frames_.StepAndScreenshot(shot.file);
    if (problem.empty()) return std::nullopt;
    return "the screenshot was not written: " + problem;
  }

  Problem Execute(const QuitCommand& /*quit*/) {
    // Leaves `end` at TimeUp: the flag stops the script without claiming that the game quit.
    isQuit_ = true;
    return std::nullopt;
  }

  Engine& engine_;
  const std::span<const ScriptCommand> commands_;
  ScriptFrames& frames_;
  ScriptedInputSource& input_;  // owned by the input service, which outlives the run
  ScriptLogWatch logWatch_;
  bool isQuit_ = false;
};

}  // namespace

std::optional<ScriptError> PlayScript(Engine& engine, std::span<const ScriptCommand> commands,
                                      ScriptFrames& frames, ScriptedInputSource& input) {
  return ScriptRunner(engine, commands, frames, input).Run();
}

ScriptRunResult RunScript(Engine& engine, std::span<const ScriptCommand> commands,
                          int64_t maxFrames, const std::function<bool()>& isStopRequested) {
  const auto wallStart = std::chrono::steady_clock::now();
  HeadlessScriptFrames frames(engine, maxFrames, isStopRequested);
  ScriptedInputSource& input =
      engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
  ScriptRunResult result;
  result.error = PlayScript(engine, commands, frames, input);
  result.run = frames.run();
  result.run.simulatedSeconds = frames.Now().seconds;
  result.run.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return result;
}

}  // namespace dz
