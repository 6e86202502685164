// The balance run (deduzizo --balance): the seeds' runs side by side, one child process of
// this same executable per core, each in a temporary data folder of its own and writing its
// trace there; then the table on `out` and the plot (PNG and SVG). Exit 0 when every run
// delivered its trace and, for the newcomer, every seed met the first-minute targets; 1
// otherwise.
#pragma once

#include <iosfwd>

#include "app/command_line.h"

namespace dz {

int RunBalance(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace dz
