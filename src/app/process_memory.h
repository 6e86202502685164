// The process's resident memory, as the kernel counts it (/proc/self/status): what the
// session report shows at the start and the end of a run, so that a long run shows growth.
#pragma once

#include <optional>
#include <string_view>

namespace dz {

struct ResidentMemory {
  long residentKiB = 0;  // VmRSS: resident now
  long peakKiB = 0;      // VmHWM: the most resident so far
};

// Empty where the kernel offers no /proc (or the file lacks the two lines).
std::optional<ResidentMemory> ReadResidentMemory();

// The two lines' values from the text of a /proc/<pid>/status file.
std::optional<ResidentMemory> ParseProcStatus(std::string_view status);

}  // namespace dz
