// Runs a parsed script (app/script.h) on a session's engine, in the fixed frames of the
// headless run loop. Input goes through a ScriptedInputSource that the runner installs on the
// engine's input service, so the game reads it as it would read a player's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "app/run_loop.h"
#include "app/script.h"

namespace dz {

class Engine;
class ScriptedInputSource;

// How long walk_to steers before it gives up, and how near the target counts as there.
inline constexpr double kWalkTimeoutSeconds = 60;
inline constexpr float kWalkArrivalMetres = 1;

struct ScriptRunResult {
  RunResult run;  // TimeUp also when the script ended or quit, as at the end of --seconds
  std::optional<ScriptError> error;  // the command that stopped the run, when one did
};

// Runs `commands` in order, at most `maxFrames` frames in all (the --seconds cap), until the
// script ends or quits, a command fails, the game quits or `isStopRequested` returns true
// (checked after every frame and before every command). Logs "[script] line N: TEXT" as
// each command starts.
ScriptRunResult RunScript(Engine& engine, std::span<const ScriptCommand> commands,
                          int64_t maxFrames, const std::function<bool()>& isStopRequested);

}  // namespace dz
