// `deduzizo --events`: the last analytics events in the data folder's event log and the
// count of every event name, so a designer can see what sessions sent.
#pragma once

#include <filesystem>
#include <ostream>

namespace dz {

inline constexpr int kListedEvents = 30;

// dataDir empty: the default data folder. Returns the exit code: 1 when there is no log.
int PrintEventLog(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err);

}  // namespace dz
