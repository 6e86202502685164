#include "app/app_main.h"

#include <fmt/format.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include "ai/rival_census.h"
#include "app/autopilot.h"
#include "app/balance_run.h"
#include "app/command_line.h"
#include "app/events_listing.h"
#include "app/exit_code.h"
#include "app/log_file.h"
#include "app/policy_run.h"
#include "app/process_memory.h"
#include "app/run_loop.h"
#include "app/script.h"
#include "app/script_runner.h"
#include "app/session.h"
#include "app/session_report.h"
#include "app/stop_signal.h"
#include "app/window_front_end.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/desktop/display.h"
#include "platform/foundation/log.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

int Reject(std::ostream& err, std::string_view problem) {
  err << "deduzizo: " << problem << '\n' << UsageLine() << '\n';
  return ToInt(ExitCode::BadArguments);
}

ExitCode ExitCodeFor(const RunResult& run, int stopSignal) {
  if (run.end != RunEnd::StopRequested) return ExitCode::Ok;
  switch (stopSignal) {
    case SIGTERM: return ExitCode::Terminated;
    case SIGHUP: return ExitCode::HungUp;
    default: return ExitCode::Interrupted;
  }
}

// Without a window the autopilot plays instead, for --seconds or this long.
constexpr double kFallbackAutopilotSeconds = 120;

void FallBackToAutopilot(RunOptions& options) {
  options.isAutopilot = true;
  if (!options.isSecondsGiven) options.seconds = kFallbackAutopilotSeconds;
}

// Whether the window opens, saying on `err` why not when it was wanted. May turn the run
// into the autopilot's; a script plays headless instead.
bool IsWindowRun(RunOptions& options, std::ostream& err) {
  if (options.isHeadless) return false;
  if (options.isAutopilot) {
    err << "deduzizo: the autopilot plays headless, in fixed frames; no window opens.\n";
    return false;
  }
  std::string reason;
  if (desktop::IsDisplayAvailable(&reason)) return true;
  if (!options.scriptFile.empty()) {
    options.isHeadless = true;
    err << "deduzizo: no display for the window (" << reason
        << "); the script plays headless instead.\n";
    return false;
  }
  FallBackToAutopilot(options);
  err << "deduzizo: no display for the window (" << reason << "); the autopilot plays "
      << fmt::format("{:g}", options.seconds) << " s headless instead.\n";
  return false;
}

}  // namespace

int RunDeduzIzo(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const CommandLine commandLine = ParseCommandLine(args);
  switch (commandLine.action) {
    case CommandLineAction::ShowHelp:
      out << HelpText();
      return ToInt(ExitCode::Ok);
    case CommandLineAction::ShowVersion:
      out << VersionText() << '\n';
      return ToInt(ExitCode::Ok);
    case CommandLineAction::Reject:
      return Reject(err, commandLine.error);
    case CommandLineAction::Run:
      break;
  }
  RunOptions options = commandLine.options;
  if (options.isEventsListing) return PrintEventLog(options.dataDir, out, err);
  if (options.balance.isBalance) return RunBalance(options, out, err);
  bool isWindowRun = IsWindowRun(options, err);
  // A player at the window meets the game from its first scene; headless runs keep theirs.
  if (isWindowRun && !options.isSceneGiven) options.scene.clear();

  // The whole script is read before the game starts, so that a mistake in it costs no run.
  std::optional<ParsedScript> script;
  if (!options.scriptFile.empty()) {
    script = LoadScript(options.scriptFile);
    if (!script->error && !isWindowRun) script->error = FindWindowOnlyCommand(script->commands);
    if (script->error) {
      err << FormatScriptError(options.scriptFile, *script->error) << '\n';
      return ToInt(ExitCode::BadArguments);
    }
  }

  // Catch Ctrl+C from here on, so that even a signal during set-up ends in a clean quit.
  StopSignalGuard stopSignals;

  // Opened first so that the set-up's own lines reach the file too. Without --log-file the
  // game keeps its last runs' logs in the state folder; losing that one costs no exit code.
  std::unique_ptr<LogFile> logFile;
  std::unique_ptr<LogFile> keptLog;
  if (!options.logFile.empty()) {
    logFile = LogFile::Open(options.logFile);
    if (!logFile) {
      err << "deduzizo: cannot write the log file " << options.logFile.string() << '\n';
      return ToInt(ExitCode::Failure);
    }
  } else {
    keptLog = LogFile::OpenKept(StateFolderPath());
  }

  OpenedSession opened = Session::Open(options);
  if (!opened.session) {
    if (opened.failure.code == ExitCode::BadArguments) return Reject(err, opened.failure.message);
    err << "deduzizo: " << opened.failure.message << '\n';
    return ToInt(opened.failure.code);
  }
  Session& session = *opened.session;

  SessionReport report;
  report.scene = session.engine().scenes().activeScene().name;  // the first scene when none was named
  report.memoryAtStart = ReadResidentMemory();
  // A table game's end reloads the gameplay scene, and the rivals' counters go with it: what
  // each ended scene counted is kept so that the report covers the whole run.
  RivalCensus endedScenes;
  session.engine().scenes().sceneUnloading.Add([&](const Scene&) {
    AddEndedSceneTallies(endedScenes, TakeRivalCensus(session.engine()));
  });
  const std::function<bool()> isStopRequested = [] { return StopSignalGuard::IsStopRequested(); };
  std::optional<ScriptError> scriptError;
  bool isScreenshotMissing = !options.screenshotFile.empty();
  bool isTraceLost = false;
  if (isWindowRun) {
    if (options.isSecondsGiven) {
      err << "deduzizo: --seconds times headless runs; the window runs until it is closed "
             "(or --quit-after).\n";
    }
    std::optional<std::span<const ScriptCommand>> commands;
    if (script) commands = script->commands;
    WindowRunResult windowed = RunWindow(session.engine(), options, isStopRequested, {}, commands);
    if (windowed.isOpened) {
      report.run = windowed.run;
      scriptError = std::move(windowed.scriptError);
      // Only a screenshot that was asked for can be missing.
      isScreenshotMissing = isScreenshotMissing && !windowed.isScreenshotWritten;
    } else {
      isWindowRun = false;
      if (script) {
        // The session was set up for the window (dialogs and the ad break wait for the
        // player), so the script cannot simply play headless in it.
        scriptError = ScriptError{0, "the window did not open (" + windowed.error + ")"};
      } else {
        FallBackToAutopilot(options);
        err << "deduzizo: the window did not open (" << windowed.error
            << "); the autopilot plays " << fmt::format("{:g}", options.seconds)
            << " s headless instead.\n";
      }
    }
  }
  if (isWindowRun || scriptError) {
    // The window's run is in the report already, or the script's window did not open.
  } else if (script) {
    // Without --seconds the script alone decides how long the run lasts.
    const double maxSeconds = options.isSecondsGiven ? options.seconds : kMaxRunSeconds;
    const std::string limit = options.isSecondsGiven
                                  ? fmt::format("at most {:.2f} s", options.seconds)
                                  : std::string("until it ends");
    Log::Message(fmt::format("Headless session: scene {}, script {}, {}, seed {}", options.scene,
                             options.scriptFile.string(), limit, options.seed));
    ScriptRunResult scripted = RunScript(session.engine(), script->commands,
                                         HeadlessFrameCount(maxSeconds), isStopRequested);
    report.run = scripted.run;
    scriptError = std::move(scripted.error);
  } else if (options.balance.isPolicyGiven || !options.balance.traceFile.empty()) {
    const BalanceOptions& balance = options.balance;
    Log::Message(fmt::format("Headless session: scene {}, {}, {:.2f} s, seed {}", options.scene,
                             PlayPolicyName(balance.policy), options.seconds, options.seed));
    PolicyRunResult played =
        RunPolicy(session.engine(), balance.policy, options.seed,
                  HeadlessFrameCount(options.seconds), isStopRequested, !balance.traceFile.empty());
    report.run = played.run;
    report.autopilot = played.autopilot;
    if (played.trace && !WriteTrace(*played.trace, balance.traceFile)) {
      err << "deduzizo: the balance trace could not be written to "
          << balance.traceFile.string() << '\n';
      isTraceLost = true;
    }
  } else if (options.isAutopilot) {
    Log::Message(fmt::format("Headless session: scene {}, autopilot, {:.2f} s, seed {}",
                             options.scene, options.seconds, options.seed));
    AutopilotRunResult piloted = RunAutopilot(session.engine(), options.seed,
                                              HeadlessFrameCount(options.seconds), isStopRequested);
    report.run = piloted.run;
    report.autopilot = piloted.report;
  } else {
    Log::Message(fmt::format("Headless session: scene {}, {:.2f} s, seed {}", options.scene,
                             options.seconds, options.seed));
    report.run =
        RunHeadless(session.engine(), HeadlessFrameCount(options.seconds), isStopRequested);
  }
  if (scriptError) {
    // On standard error from here, not through the log's echo, so it shows once.
    Log::Message(
        fmt::format("[script] stopped: {}", FormatScriptError(options.scriptFile, *scriptError)));
  }
  report.stopSignal = StopSignalGuard::ReceivedSignal();
  report.endScene = session.engine().scenes().activeScene().name;
  Log::Message(
      fmt::format("Session ended ({}) after {} frames", DescribeRunEnd(report), report.run.frames));
  report.economy = TakeEconomyCensus(session.engine());
  report.rivals = TakeRivalCensus(session.engine());
  AddEndedSceneTallies(report.rivals, endedScenes);
  report.memoryAtEnd = ReadResidentMemory();
  report.adverts = ReadAdvertTotals();
  report.collector = FinishCollectorDelivery();
  report.totals = session.Close();
  const bool isLogLost = logFile && logFile->HasLostLines();
  logFile.reset();  // flushed before the report, so a reader of both sees a complete log
  keptLog.reset();

  out << FormatSessionReport(report) << std::flush;
  if (scriptError) {
    err << FormatScriptError(options.scriptFile, *scriptError) << '\n';
    return ToInt(ExitCode::BadArguments);
  }
  const ExitCode code = ExitCodeFor(report.run, report.stopSignal);
  if (isTraceLost && code == ExitCode::Ok) return ToInt(ExitCode::Failure);
  if (isScreenshotMissing && code == ExitCode::Ok) {
    err << "deduzizo: no screenshot was written to " << options.screenshotFile.string() << '\n';
    return ToInt(ExitCode::Failure);
  }
  if (code == ExitCode::Ok && (session.HasUnsavedPreferences() || isLogLost)) {
    err << "deduzizo: "
        << (isLogLost ? "the log file could not be written" : "the preferences could not be saved")
        << "; this run's changes are lost\n";
    return ToInt(ExitCode::NotSaved);
  }
  return ToInt(code);
}

}  // namespace dz
