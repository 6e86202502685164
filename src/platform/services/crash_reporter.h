// CrashReporter: on a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGILL) writes
// <data>/crash_report.txt, made new, with the signal, a symbolised backtrace, the game's version, the build id and
// the last log lines, then lets the signal end the process as it would have. The handler uses only
// async-signal-safe calls, apart from the first backtrace() call, which is made at install
// time so that the unwinder is already loaded. The next run takes the report (TakeReport).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace dz {

struct CrashReport {
  std::string signal;   // "SIGSEGV"
  std::string buildId;  // of the build that crashed
  std::string text;     // the whole report
};

class CrashReporter {
 public:
  // Installs the handlers and a log sink that keeps the last lines. Calling it again moves
  // the report to the new folder.
  static void Install(const std::filesystem::path& dataFolder);
  // Restores the previous handlers and removes the sink.
  static void Uninstall();
  static bool IsInstalled();

  // Reads a report left by an earlier run and sets it aside as kTakenFileName (replacing the
  // one set aside before), so that it is taken only once. Its text is fit for a terminal:
  // at most kMaxShownBytes of the file, control characters and bytes that are not UTF-8
  // replaced by '?'.
  static std::optional<CrashReport> TakeReport(const std::filesystem::path& dataFolder);

  // The GNU build id of the running executable in hex; "unknown" when it has none.
  static std::string BuildId();

  static constexpr const char* kFileName = "crash_report.txt";
  static constexpr const char* kTakenFileName = "crash_report.taken.txt";
  // What the handler writes (a backtrace and the last log lines) stays well below this.
  static constexpr size_t kMaxShownBytes = 32 * 1024;
};

}  // namespace dz
