/*
 * Turns the text of a play script into a list of typed commands, or into its first problem with
 * the line it is on. LoadScript reads the file under a size cap and passes the text to
 * ParseScript, which cuts it into lines and words; ParseLine then picks the command by its first
 * word and checks the arguments. Words are views into the text, so the text has to live through
 * the parse, while the commands keep their own copies. Names of objects and buttons are stored
 * unchecked, since no engine is at hand here.
 */
#include "app/script.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/content/safe_file.h"

namespace dz {
namespace {

// A scenario is typed by hand: a file beyond this is not one.
constexpr std::size_t kMaxScriptBytes = 1 * kMiB;

// Runs of separators give no empty words, and a blank line gives an empty list. '\r' counts as a
// separator so that files with Windows line ends parse the same. The words point into `line`.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    size_t end = line.find_first_of(" \t\r", start);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(start, end - start));
    at = end;
  }
  return words;
}

// Puts back together a name that was split at its spaces. Any run of spaces or tabs becomes one
// space, so "Mouse   X" is stored as "Mouse X".
std::string Join(std::span<const std::string_view> words) {
  std::string joined;
  for (std::string_view word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

// Only plain decimal notation, so that "inf", "nan" and hex floats are refused.
std::optional<double> ParseNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return std::nullopt;
  }
  if (text.front() == '+') text.remove_prefix(1);  // from_chars takes no plus sign
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end has to be checked: "1.5.2"
  // reads as 1.5 with ".2" left over and is refused. A number too large for a double, such as
  // 1e999, comes back as an error code.
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// A parsed action, or the problem with the line.
using LineResult = std::variant<ScriptAction, std::string>;

// Returns the problem, so an empty result means success; `seconds` is written only then. Both ends
// of the range, 0 and kMaxRunSeconds, are accepted.
std::optional<std::string> ParseSecondsInto(std::string_view word, double& seconds) {
  const std::optional<double> value = ParseNumber(word);
  if (!value) return fmt::format("expected a number of seconds, got '{}'", word);
  if (*value < 0) return fmt::format("seconds cannot be negative, got '{}'", word);
  if (*value > kMaxRunSeconds) {
    return fmt::format("seconds are at most {:.0f}, got '{}'", kMaxRunSeconds, word);
  }
  seconds = *value;
  return std::nullopt;
}

// `given` counts the words after the command: a bare "wait" reads "wait takes SECONDS, got 0
// arguments".
std::string WrongCount(std::string_view command, std::string_view usage, size_t given) {
  return fmt::format("{} takes {}, got {} argument{}", command, usage, given,
                     given == 1 ? "" : "s");
}

// "COMMAND SECONDS WORDS...": a wait of at most SECONDS for what the words name, kept joined
// in the wait's `what`.
template <class Wait>
LineResult ParseWaitFor(std::string_view command, std::string_view usage,
                        std::span<const std::string_view> args, std::string Wait::*what) {
  // Words are never empty, so asking for a second argument ensures that the text or name to wait
  // for is not empty either.
  if (args.size() < 2) return WrongCount(command, usage, args.size());
  Wait wait;
  if (auto problem = ParseSecondsInto(args[0], wait.seconds)) return *problem;
  wait.*what = Join(args.subspan(1));
  return wait;
}

// `words` must hold at least one word; ParseScript skips blank lines before calling. Each branch
// returns either its filled command or a message, which the variant keeps apart by type.
LineResult ParseLine(std::span<const std::string_view> words) {
  const std::string_view command = words.front();
  const std::span<const std::string_view> args = words.subspan(1);
  if (command == "wait") {
    if (args.size() != 1) return WrongCount(command, "SECONDS", args.size());
    WaitCommand wait;
    if (auto problem = ParseSecondsInto(args[0], wait.seconds)) return *problem;
    return wait;
  }
  if (command == "hold") {
    // The axis may have a space in it ("Mouse X"): it is every word before the last two.
    if (args.size() < 3) return WrongCount(command, "AXIS VALUE SECONDS", args.size());
    HoldCommand hold;
    // For "hold Mouse X 0.5 2" there are four arguments: the first two join to "Mouse X", then
    // come the value 0.5 and the seconds 2.
    hold.axis = Join(args.first(args.size() - 2));
    if (std::find(std::begin(kScriptAxes), std::end(kScriptAxes), hold.axis) ==
        std::end(kScriptAxes)) {
      return fmt::format("unknown axis '{}'; the axes are: Horizontal, Vertical, Mouse X, Mouse Y",
                         hold.axis);
    }
    const std::string_view valueWord = args[args.size() - 2];
    const std::optional<double> value = ParseNumber(valueWord);
    if (!value) return fmt::format("expected an axis value, got '{}'", valueWord);
    // Checked as a double, before the narrowing to float.
    if (*value < -1 || *value > 1) {
      return fmt::format("an axis value is from -1 to 1, got '{}'", valueWord);
    }
    hold.value = static_cast<float>(*value);
    if (auto problem = ParseSecondsInto(args.back(), hold.seconds)) return *problem;
    return hold;
  }
  if (command == "press") {
    if (args.empty()) return WrongCount(command, "BUTTON_NAME", 0);
    return PressCommand{Join(args)};
  }
  if (command == "wait_for") {
    return ParseWaitFor(command, "SECONDS BUTTON_NAME", args, &WaitForCommand::buttonName);
  }
  if (command == "wait_log") {
    return ParseWaitFor(command, "SECONDS TEXT", args, &WaitLogCommand::text);
  }
  if (command == "wait_until") {
    if (args.size() < 3) {
      return WrongCount(command, "SECONDS OBJECT_PATH active|inactive", args.size());
    }
    WaitUntilCommand waitUntil;
    if (auto problem = ParseSecondsInto(args[0], waitUntil.seconds)) return *problem;
    // The path is all that lies between the first and last arguments: "wait_until 5 Main Door
    // active" has four, so two words from index 1 give "Main Door". The minimum of three leaves at
    // least one word for it.
    waitUntil.objectPath = Join(args.subspan(1, args.size() - 2));
    if (args.back() != "active" && args.back() != "inactive") {
      return fmt::format("wait_until ends with 'active' or 'inactive', got '{}'", args.back());
    }
    waitUntil.isActive = args.back() == "active";
    return waitUntil;
  }
  if (command == "wait_dialog") {
    if (args.size() != 1) return WrongCount(command, "SECONDS", args.size());
    WaitDialogCommand waitDialog;
    if (auto problem = ParseSecondsInto(args[0], waitDialog.seconds)) return *problem;
    return waitDialog;
  }
  if (command == "answer_dialog") {
    if (args.size() != 1) return WrongCount(command, "ok or cancel", args.size());
    if (args[0] != "ok" && args[0] != "cancel") {
      return fmt::format("answer_dialog takes ok or cancel, got '{}'", args[0]);
    }
    return AnswerDialogCommand{args[0] == "ok"};
  }
  if (command == "tap") {
    if (args.size() != 2) return WrongCount(command, "X Y", args.size());
    TapCommand tap;
    // The first coordinate sets the unit and the second has to match it, so "50% 28" is refused.
    tap.isPercent = args[0].ends_with('%');
    float* coordinates[] = {&tap.point.x, &tap.point.y};
    for (size_t i = 0; i < 2; ++i) {
      std::string_view word = args[i];
      if (word.ends_with('%') != tap.isPercent) {
        return fmt::format("tap takes two pixels or two percentages, got '{} {}'", args[0],
                           args[1]);
      }
      // The number stays a percentage: "50%" is stored as 50 with isPercent set. A lone "%"
      // becomes empty here, which ParseNumber refuses.
      if (tap.isPercent) word.remove_suffix(1);
      const std::optional<double> value = ParseNumber(word);
      if (!value) return fmt::format("expected a pixel coordinate, got '{}'", args[i]);
      *coordinates[i] = static_cast<float>(*value);
    }
    return tap;
  }
  if (command == "walk_to") {
    if (args.empty()) return WrongCount(command, "OBJECT_PATH", 0);
    return WalkToCommand{Join(args)};
  }
  if (command == "tap_object") {
    if (args.empty()) return WrongCount(command, "OBJECT_PATH", 0);
    return TapObjectCommand{Join(args)};
  }
  if (command == "screenshot") {
    if (args.empty()) return WrongCount(command, "FILE", 0);
    const std::string file = Join(args);
    if (file.ends_with('/')) {
      return fmt::format("screenshot needs a file name, got the folder '{}'", file);
    }
    return ScreenshotCommand{file};
  }
  if (command == "quit") {
    if (!args.empty()) return WrongCount(command, "no arguments", args.size());
    return QuitCommand{};
  }
  return fmt::format("unknown command '{}'", command);
}

// The line of an earlier screenshot into the same file (as the path reads, made absolute).
std::optional<int> FindScreenshotOf(std::span<const ScriptCommand> commands,
                                    const std::filesystem::path& file) {
  // Compared as text, so "a.png" and "./a.png" count as one file. The file need not exist, and
  // links are not followed.
  const std::filesystem::path wanted = std::filesystem::absolute(file).lexically_normal();
  for (const ScriptCommand& command : commands) {
    const auto* shot = std::get_if<ScreenshotCommand>(&command.action);
    if (shot && std::filesystem::absolute(shot->file).lexically_normal() == wanted) {
      return command.line;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string FormatScriptError(const std::filesystem::path& file, const ScriptError& error) {
  if (error.line <= 0) return fmt::format("{}: {}", file.string(), error.message);
  return fmt::format("{}:{}: {}", file.string(), error.line, error.message);
}

ParsedScript ParseScript(std::string_view text) {
  ParsedScript script;
  int lineNumber = 0;
  size_t at = 0;
  // `<=` gives the loop a last, empty line after a final newline, which is skipped. For "quit"
  // without a newline, `end` is 4 and `at` becomes 5, past the size of 4, so the loop ends after
  // that line.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Counted before blank and comment lines are skipped, so that reported numbers match the file.
    ++lineNumber;

    const std::vector<std::string_view> words = SplitWords(line);
    // '#' marks a comment only at the start of the first word; in "press Slot #2" it belongs to
    // the name.
    if (words.empty() || words.front().starts_with('#')) continue;
    LineResult parsed = ParseLine(words);
    if (auto* problem = std::get_if<std::string>(&parsed)) {
      // A failed parse hands back no commands, so the part before the problem cannot be played by
      // mistake.
      script.commands.clear();
      script.error = ScriptError{lineNumber, std::move(*problem)};
      return script;
    }
    if (auto* shot = std::get_if<ScreenshotCommand>(&std::get<ScriptAction>(parsed))) {
      // As with --screenshot given twice: the second would silently replace the first.
      if (std::optional<int> earlier = FindScreenshotOf(script.commands, shot->file)) {
        script.commands.clear();
        script.error = ScriptError{
            lineNumber, fmt::format("line {} writes '{}' already; give each screenshot a file of "
                                    "its own",
                                    *earlier, shot->file.string())};
        return script;
      }
    }
    // `shot` points into `parsed`, so the move has to come after its last use.
    script.commands.push_back({lineNumber, Join(words), std::get<ScriptAction>(std::move(parsed))});
  }
  return script;
}

// `text` owns the characters until ParseScript returns; the result holds only copies, so it may
// outlive them.
ParsedScript LoadScript(const std::filesystem::path& file) {
  Checked<std::string> text = ReadRegularFile(file, kMaxScriptBytes);
  if (!text) {
    ParsedScript script;
    script.error = ScriptError{0, "cannot read the script: " + text.error().message};
    return script;
  }
  return ParseScript(*text);
}

// Returns the first match in file order, carrying the line stored with the command, so it can be
// printed like a parse error.
std::optional<ScriptError> FindWindowOnlyCommand(std::span<const ScriptCommand> commands) {
  for (const ScriptCommand& command : commands) {
    if (std::holds_alternative<ScreenshotCommand>(command.action)) {
      return ScriptError{command.line,
                         "screenshot needs the window (a run without --headless); a headless run "
                         "draws no frames"};
    }
  }
  return std::nullopt;
}

}  // namespace dz
