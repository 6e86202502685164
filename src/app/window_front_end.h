// The window front end: the game in a desktop window, played by touch, mouse and keyboard
// (controls: platform/desktop/desktop_input.h and app/window_game_controls.h).
//
// Each frame, as a list of phases:
//   1. the window's events: closing, focus and size changes, F3 (the overlay), F11 and
//      Alt+Enter (full screen), controllers plugged in and out, the game's keys and
//      controller buttons, then everything else into the input source
//   2. the engine steps by the real time since the previous frame, at most kMaxFrameSeconds
//   3. the scene renderer draws the main camera's view
//   4. the HUD is drawn over it with the controller's focus ring, then the F3 overlay
//   5. the screenshot, when its time has come; then the swap
//   6. the pause until the next frame, as the game's frame rate and vertical sync ask
//
// App life: losing focus or being minimised raises the pause hooks with true, coming back
// with false; while minimised no frames run. Closing the window ends the run as the game
// quitting does; the caller then quits the session (quit hooks, stores flushed).
// The run's time (--at, --quit-after) is the real time the engine was stepped by.
// --frame-report N times N frames once the run is 32 s in (the road full), prints their frame rate, their
// work per frame (start to swap) and the world's drawing size on standard output, and ends
// the run as --quit-after does. With a script it times the N frames after the script's last
// command instead, so that a script can lead to any screen (a table, a menu) and time it
// there; a script that quits or fails ends the run untimed.
//
// With a script (app/script.h) its commands run between the drawn frames, the first before
// the first frame, and the run ends when the script does (or the window closes first, or
// --quit-after passes); its waits are game time as the window steps it, and its screenshots
// write the next frame drawn. Its input is added to the player's (app/script_window_input.h)
// and its taps reach the system dialog and the advert boxes first, as a click would; those
// wait for the script as for a player, but full-screen adverts close themselves, as they do
// headless.
//
// Full screen: the window opens in it with --fullscreen or when the player left it so (the
// preference kFullscreenKey, 1 or 0, written on each switch).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/run_loop.h"
#include "app/script.h"

namespace dz {

class Engine;

inline constexpr const char* kFullscreenKey = "Fullscreen";

// A slow frame (a window drag, a breakpoint) counts as at most this much time.
inline constexpr double kMaxFrameSeconds = 0.25;

struct WindowRunHooks {
  // Called at the start of every frame, before the events are read, with the run's time so
  // far: tests push SDL events here (SDL_PushEvent), as a player would press keys.
  std::function<void(Engine&, double runSeconds)> beforeEvents;
};

struct WindowRunResult {
  bool isOpened = false;  // false: nothing ran, `error` says why
  std::string error;
  RunResult run;  // GameQuit also when the window was closed; TimeUp after --quit-after
  bool isScreenshotWritten = false;
  std::string screenshotError;  // when the screenshot was due but could not be written
  std::optional<ScriptError> scriptError;  // the script's command that stopped the run
};

// Opens the window (--phone: phone-shaped), runs the session's engine in it until the window
// is closed, the game quits, --quit-after has passed, `isStopRequested` returns true or the
// `script` (when given) ends, and closes it again. The engine gets the window's input source
// for the run and keeps no source afterwards; the screen size and the sound output are put
// back as they were.
WindowRunResult RunWindow(Engine& engine, const RunOptions& options,
                          const std::function<bool()>& isStopRequested,
                          const WindowRunHooks& hooks = {},
                          std::optional<std::span<const ScriptCommand>> script = std::nullopt);

}  // namespace dz
