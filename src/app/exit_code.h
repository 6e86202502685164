// The exit codes of the deduzizo executable, as scripts and the tests read them.
#pragma once

namespace dz {

enum class ExitCode {
  Ok = 0,
  Failure = 1,        // the session could not be set up (data folder, content, log file)
  BadArguments = 2,   // a flag, a value, the scene name or the device profile is unusable
  NotSaved = 3,       // the run ended, but the preferences it changed or its log were not saved
  HungUp = 129,       // SIGHUP (the terminal closed): the same
  Interrupted = 130,  // SIGINT: quit cleanly, report printed (128 + signal number)
  Terminated = 143,   // SIGTERM: the same
};

constexpr int ToInt(ExitCode code) { return static_cast<int>(code); }

}  // namespace dz
