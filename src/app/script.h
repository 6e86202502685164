// Scripted play: a scenario file that drives the headless game as a player would, so that a
// session can be replayed (end-to-end tests, players reproducing a bug). One command a line;
// blank lines and lines starting with '#' are ignored; arguments are separated by spaces:
//
//   wait SECONDS               run frames for that many simulated seconds
//   hold AXIS VALUE SECONDS    hold "Horizontal", "Vertical", "Mouse X" or "Mouse Y" at VALUE
//                              (-1..1) for SECONDS, then release it to 0
//   press BUTTON_NAME          click the HUD button of that object name (visible, interactable)
//   wait_for SECONDS BUTTON_NAME  run frames until that HUD button shows, SECONDS at most
//   wait_log SECONDS TEXT      run frames until a log line containing TEXT (words joined by
//                              single spaces) has been written since the script started,
//                              SECONDS at most; each such line answers one wait_log, so a
//                              second wait for the same text waits for a second line
//   wait_until SECONDS OBJECT_PATH active|inactive
//                              run frames until that object is shown (or hidden: no active
//                              object by that name or path), SECONDS at most
//   wait_dialog SECONDS        run frames until a system dialog waits for the player (in the
//                              window; headless runs answer dialogs by themselves), SECONDS at
//                              most
//   answer_dialog ok|cancel    press that button of the oldest dialog waiting for the player
//   tap X Y                    a tap at screen pixel (X, Y): down one frame, up the next;
//                              "tap 50% 28%" taps at those shares of the screen's width and
//                              height instead, the same place at every window size
//   walk_to OBJECT_PATH        the player walks there through the stick axes (1 m, 60 s at most)
//   tap_object OBJECT_PATH     a tap where the main camera shows that object's position; an
//                              error when it is behind the camera or off the screen
//   screenshot FILE            write the next frame the window draws as a PNG file (a path
//                              as --screenshot takes it: relative to the current folder, in
//                              a folder that exists); only in the window
//   quit                       end the run cleanly
//
// The whole file is parsed before the game starts; object lookups happen as a command runs.
// The commands run between frames, the first one before the first frame: a script usually
// begins with a wait so that the scene's Start hooks have run. Headless, the frames are the
// runner's fixed ones; in the window they are drawn, in real time, and seconds are the game
// time the window steps.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "platform/foundation/math.h"

namespace dz {

struct WaitCommand {
  double seconds = 0;  // [0, kMaxRunSeconds]
};
struct HoldCommand {
  std::string axis;    // one of kScriptAxes
  float value = 0;     // [-1, 1]
  double seconds = 0;  // [0, kMaxRunSeconds]
};
struct PressCommand {
  std::string buttonName;  // an object name, spaces allowed
};
struct WaitForCommand {
  double seconds = 0;      // the longest wait; [0, kMaxRunSeconds]
  std::string buttonName;  // an object name, spaces allowed
};
struct WaitLogCommand {
  double seconds = 0;  // the longest wait; [0, kMaxRunSeconds]
  std::string text;    // a part of the line, spaces allowed; never empty
};
struct WaitUntilCommand {
  double seconds = 0;      // the longest wait; [0, kMaxRunSeconds]
  std::string objectPath;  // as Engine::Find takes it, spaces allowed
  bool isActive = true;    // waits for the object to be shown; false: for it to be hidden
};
struct WaitDialogCommand {
  double seconds = 0;  // the longest wait; [0, kMaxRunSeconds]
};
struct AnswerDialogCommand {
  bool isPositive = true;  // ok; false: cancel
};
struct TapCommand {
  Vec2 point;              // screen pixels, origin bottom left
  bool isPercent = false;  // point is in percent of the screen's width and height
};
struct WalkToCommand {
  std::string objectPath;  // as Engine::Find takes it, spaces allowed
};
struct TapObjectCommand {
  std::string objectPath;  // as Engine::Find takes it, spaces allowed
};
struct ScreenshotCommand {
  std::filesystem::path file;  // spaces allowed
};
struct QuitCommand {};

using ScriptAction =
    std::variant<WaitCommand, HoldCommand, PressCommand, WaitForCommand, WaitLogCommand,
                 WaitUntilCommand, WaitDialogCommand, AnswerDialogCommand, TapCommand,
                 WalkToCommand, TapObjectCommand, ScreenshotCommand, QuitCommand>;

struct ScriptCommand {
  int line = 0;      // 1-based line of the file
  std::string text;  // the line's words joined by single spaces, for the log
  ScriptAction action;
};

// A problem at one line of a script (line 0: the file as a whole).
struct ScriptError {
  int line = 0;
  std::string message;  // e.g. "unknown command 'jump'"
};

// "FILE:LINE: message" (or "FILE: message" for line 0), as printed on standard error.
std::string FormatScriptError(const std::filesystem::path& file, const ScriptError& error);

// How the runner's own log lines begin (the commands as they start, a tap that missed).
inline constexpr std::string_view kScriptLogPrefix = "[script] ";

// The axes a hold may drive: those of the joystick and the look pad.
inline constexpr std::string_view kScriptAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};

struct ParsedScript {
  std::vector<ScriptCommand> commands;  // in file order; valid when error is empty
  std::optional<ScriptError> error;     // the first problem in the file
};

// Parses the text of a script; stops at the first problem.
ParsedScript ParseScript(std::string_view text);

// Reads and parses the file; an unreadable file is an error at line 0.
ParsedScript LoadScript(const std::filesystem::path& file);

// The first command that needs the window (a screenshot: headless runs draw nothing), as the
// problem at its line; none when the script can play headless.
std::optional<ScriptError> FindWindowOnlyCommand(std::span<const ScriptCommand> commands);

}  // namespace dz
