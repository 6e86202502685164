// The deduzizo executable as a function, so tests can run it in-process: parses the command
// line, sets the session up, runs it headless or in the window, tears it down and prints the
// report.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace dz {

// `args` are the arguments after the program name. The report goes to `out`; problems with the
// command line, set-up failures and notices go to `err`. Returns the process exit code (see
// app/exit_code.h). Leaves no sink, signal handler or preference store behind.
int RunDeduzIzo(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

}  // namespace dz
