// Runs a parsed script (app/script.h) on a session's engine: in the fixed frames of the
// headless run loop, or in the window's drawn frames (app/window_front_end.h), which step the
// game through ScriptFrames. Input goes through a ScriptedInputSource that the game reads as
// it would read a player's: headless the runner installs its own, the window merges one with
// the player's devices.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/run_loop.h"
#include "app/script.h"
#include "platform/foundation/math.h"

namespace dz {

class Engine;
class ScriptedInputSource;

// How long walk_to steers before it gives up, and how near the target counts as there.
inline constexpr double kWalkTimeoutSeconds = 60;
inline constexpr float kWalkArrivalMetres = 1;

// How a script's commands step the game: the headless runner's fixed frames, or the window's
// drawn frames in real time.
class ScriptFrames {
 public:
  // A moment of the run, that waits are measured from.
  struct Mark {
    int64_t frames = 0;
    double seconds = 0;  // game time stepped
  };

  virtual ~ScriptFrames() = default;
  // Steps one frame unless the run is over; false once it is (that frame may have ended it).
  virtual bool Step() = 0;
  // The game quit, a stop was asked for, or the run's own limit was reached.
  virtual bool IsOver() const = 0;
  virtual Mark Now() const = 0;
  // Whether `seconds` of game time have been stepped since `since`.
  virtual bool HasPassed(const Mark& since, double seconds) const = 0;
  // Steps one frame and writes it, as it is drawn, to `file` as a PNG; the problem, or empty.
  virtual std::string StepAndScreenshot(const std::filesystem::path& file) = 0;
  // Offers a tap at the screen point (pixels, origin bottom left) to what the front end draws
  // over the game, as a player's press would reach it: the window's system dialog and advert
  // boxes. What took it ("the system dialog"), or empty when the game gets it.
  virtual std::string OfferTapToOverlays(Vec2 point) = 0;
};

// Plays `commands` in order through `frames`, with `input` as the source the game reads, until
// the script ends or quits, a command fails or the run is over (checked before every
// command). Logs "[script] line N: TEXT" as each command starts. Returns the failed command's
// problem.
std::optional<ScriptError> PlayScript(Engine& engine, std::span<const ScriptCommand> commands,
                                      ScriptFrames& frames, ScriptedInputSource& input);

struct ScriptRunResult {
  RunResult run;  // TimeUp also when the script ended or quit, as at the end of --seconds
  std::optional<ScriptError> error;  // the command that stopped the run, when one did
};

// Plays `commands` headless, at most `maxFrames` frames in all (the --seconds cap), until the
// script ends or quits, a command fails, the game quits or `isStopRequested` returns true
// (checked after every frame and before every command). The script may hold no screenshot
// (FindWindowOnlyCommand).
ScriptRunResult RunScript(Engine& engine, std::span<const ScriptCommand> commands,
                          int64_t maxFrames, const std::function<bool()>& isStopRequested);

}  // namespace dz
