#include "app/app_main.h"

#include <fmt/format.h>

#include <csignal>
#include <memory>

#include "app/command_line.h"
#include "app/exit_code.h"
#include "app/log_file.h"
#include "app/run_loop.h"
#include "app/session.h"
#include "app/session_report.h"
#include "app/stop_signal.h"
#include "platform/log.h"

namespace dz {
namespace {

int Reject(std::ostream& err, std::string_view problem) {
  err << "deduzizo: " << problem << '\n' << UsageLine() << '\n';
  return ToInt(ExitCode::BadArguments);
}

ExitCode ExitCodeFor(const RunResult& run, int stopSignal) {
  if (run.end != RunEnd::StopRequested) return ExitCode::Ok;
  return stopSignal == SIGTERM ? ExitCode::Terminated : ExitCode::Interrupted;
}

}  // namespace

int RunDeduzIzo(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const CommandLine commandLine = ParseCommandLine(args);
  switch (commandLine.action) {
    case CommandLineAction::ShowHelp:
      out << HelpText();
      return ToInt(ExitCode::Ok);
    case CommandLineAction::Reject:
      return Reject(err, commandLine.error);
    case CommandLineAction::Run:
      break;
  }
  const RunOptions& options = commandLine.options;
  if (!options.isHeadless) {
    err << "deduzizo: the window front end is not built yet; running headless.\n";
  }

  // Catch Ctrl+C from here on, so that even a signal during set-up ends in a clean quit.
  StopSignalGuard stopSignals;

  // Opened first so that the set-up's own lines reach the file too.
  std::unique_ptr<LogFile> logFile;
  if (!options.logFile.empty()) {
    logFile = LogFile::Open(options.logFile);
    if (!logFile) {
      err << "deduzizo: cannot write the log file " << options.logFile.string() << '\n';
      return ToInt(ExitCode::Failure);
    }
  }

  OpenedSession opened = Session::Open(options);
  if (!opened.session) {
    if (opened.failure.code == ExitCode::BadArguments) return Reject(err, opened.failure.message);
    err << "deduzizo: " << opened.failure.message << '\n';
    return ToInt(opened.failure.code);
  }
  Session& session = *opened.session;

  Log::Message(fmt::format("Headless session: scene {}, {:.2f} s, seed {}", options.scene,
                           options.seconds, options.seed));
  SessionReport report;
  report.scene = options.scene;
  report.run = RunHeadless(session.engine(), HeadlessFrameCount(options.seconds),
                           [] { return StopSignalGuard::IsStopRequested(); });
  report.stopSignal = StopSignalGuard::ReceivedSignal();
  Log::Message(
      fmt::format("Session ended ({}) after {} frames", DescribeRunEnd(report), report.run.frames));
  report.totals = session.Close();
  logFile.reset();  // flushed before the report, so a reader of both sees a complete log

  out << FormatSessionReport(report) << std::flush;
  return ToInt(ExitCodeFor(report.run, report.stopSignal));
}

}  // namespace dz
