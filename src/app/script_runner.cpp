#include "app/script_runner.h"

#include "platform/camera/camera.h"

#include <fmt/format.h>

#include <chrono>
#include <string>

#include "app/script_tap.h"
#include "app/steering.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"

namespace dz {
namespace {

class ScriptRunner {
 public:
  ScriptRunner(Engine& engine, int64_t maxFrames, const std::function<bool()>& isStopRequested)
      : engine_(engine),
        maxFrames_(maxFrames),
        isStopRequested_(isStopRequested),
        input_(engine.Service<InputService>().EmplaceSource<ScriptedInputSource>()) {}

  ScriptRunResult Run(std::span<const ScriptCommand> commands) {
    const auto wallStart = std::chrono::steady_clock::now();
    for (const ScriptCommand& command : commands) {
      if (IsOver()) break;
      Log::Message(fmt::format("[script] line {}: {}", command.line, command.text));
      if (std::optional<std::string> problem =
              std::visit([this](const auto& action) { return Execute(action); }, command.action)) {
        result_.error = ScriptError{command.line, std::move(*problem)};
        break;
      }
      if (isQuit_) break;
    }
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    result_.run.wallSeconds = wall.count();
    result_.run.simulatedSeconds = static_cast<double>(result_.run.frames) * kHeadlessFrameSeconds;
    return result_;
  }

 private:
  using Problem = std::optional<std::string>;

  // The game quit, a stop was asked for, the frame budget is spent or the script quit.
  bool IsOver() const {
    return isQuit_ || result_.run.end != RunEnd::TimeUp || result_.run.frames >= maxFrames_ ||
           (isStopRequested_ && isStopRequested_());
  }

  // Steps up to `frames` frames (fewer when the run ends); false when the run is over.
  bool StepFrames(int64_t frames) {
    if (IsOver()) return false;
    const RunResult step =
        RunHeadless(engine_, std::min(frames, maxFrames_ - result_.run.frames), isStopRequested_);
    result_.run.frames += step.frames;
    result_.run.end = step.end;
    return !IsOver();
  }

  Problem Execute(const WaitCommand& wait) {
    StepFrames(HeadlessFrameCount(wait.seconds));
    return std::nullopt;
  }

  Problem Execute(const HoldCommand& hold) {
    input_.SetAxis(hold.axis, hold.value);
    StepFrames(HeadlessFrameCount(hold.seconds));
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
    const int64_t limit = HeadlessFrameCount(waitFor.seconds);
    for (int64_t frame = 0;; ++frame) {
      const PressTarget target = FindPressTarget(waitFor.buttonName);
      if (target.button) break;
      if (frame >= limit) {
        // A button that is up but cannot be pressed says why.
        return fmt::format("the button '{}' did not show within {:.0f} s{}", waitFor.buttonName,
                           waitFor.seconds, target.isUp ? " (" + target.why + ")" : "");
      }
      if (!StepFrames(1)) break;
    }
    return std::nullopt;
  }

  // A tap that an advert, an advert panel or a dialog takes never reaches the game, as in
  // the window.
  Problem Execute(const TapCommand& tap) {
    const std::string cover = FindTapTaker(engine_, tap.point).cover;
    if (cover.empty()) {
      input_.Tap(tap.point);
    } else {
      Log::Message(fmt::format("[script] the tap at ({:.0f}, {:.0f}) went to {}", tap.point.x,
                               tap.point.y, cover));
    }
    StepFrames(2);  // down in the first frame, up in the second
    return std::nullopt;
  }

  Problem Execute(const WalkToCommand& walk) {
    // Both are looked up again every frame: either may be destroyed on the way.
    if (!engine_.Find(walk.objectPath)) return fmt::format("no object '{}'", walk.objectPath);
    if (!FindPlayer(engine_))
      return std::string("walk_to needs a player character (tagged Player)");

    const int64_t timeoutFrames = HeadlessFrameCount(kWalkTimeoutSeconds);
    NavMeshPath path;
    Problem problem;
    for (int64_t frame = 0;; ++frame) {
      const GameObject* target = engine_.Find(walk.objectPath);
      const Transform* player = FindPlayer(engine_);
      if (!target || !player) {
        problem = fmt::format("walk_to '{}': the {} is gone", walk.objectPath,
                              target ? "player character" : "target");
        break;
      }
      const Vec3 from = player->position(), to = target->transform().position();
      const float distance = GroundDistance(from, to);
      if (distance <= kWalkArrivalMetres) break;
      if (frame >= timeoutFrames) {
        problem = fmt::format("walk_to '{}': not reached within {:.0f} s ({:.1f} m away)",
                              walk.objectPath, kWalkTimeoutSeconds, distance);
        break;
      }
      const Vec2 stick = StickToward(from, NextWaypoint(from, to, path), MainCameraYawDegrees());
      input_.SetAxis("Horizontal", stick.x);
      input_.SetAxis("Vertical", stick.y);
      if (!StepFrames(1)) break;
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
    if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x >= Screen::width() ||
        screen.y >= Screen::height()) {
      return fmt::format("'{}' is not on the screen", tap.objectPath);
    }
    return Execute(TapCommand{{screen.x, screen.y}});
  }

  Problem Execute(const QuitCommand& /*quit*/) {
    isQuit_ = true;
    return std::nullopt;
  }

  Engine& engine_;
  const int64_t maxFrames_;
  const std::function<bool()>& isStopRequested_;
  ScriptedInputSource& input_;  // owned by the input service, which outlives the run
  ScriptRunResult result_;
  bool isQuit_ = false;
};

}  // namespace

ScriptRunResult RunScript(Engine& engine, std::span<const ScriptCommand> commands,
                          int64_t maxFrames, const std::function<bool()>& isStopRequested) {
  return ScriptRunner(engine, maxFrames, isStopRequested).Run(commands);
}

}  // namespace dz
