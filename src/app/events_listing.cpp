/*
 * Prints the tail of the analytics log followed by totals per event name, and returns the exit
 * code for the process. A missing log is reported on err before anything goes to out.
 */
#include "app/events_listing.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>

#include "app/exit_code.h"
#include "platform/services/event_log.h"
#include "platform/storage/storage.h"

namespace dz {

int PrintEventLog(const std::filesystem::path& dataDir, std::ostream& out, std::ostream& err) {
  DataFolder::SetPath(dataDir);
  // Path() has to be read between the two SetPath calls, since the second clears the folder again.
  const std::filesystem::path file = DataFolder::Path() / EventLog::kFileName;
  DataFolder::SetPath({});
  if (!std::filesystem::exists(file)) {
    err << "deduzizo: no analytics event log at " << file.string() << '\n';
    return ToInt(ExitCode::Failure);
  }
  const auto events = EventLog::ReadLast(file, kListedEvents);
  out << fmt::format("Last {} events in {}:\n", events.size(), file.string());
  for (const AnalyticsEvent& event : events) {
    // event.time is a count of seconds that may have a fraction; the printed time is UTC in whole
    // seconds.
    const auto when = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(event.time)));
    out << fmt::format("  {:%Y-%m-%d %H:%M:%S}  {}  {}  {}\n",
                       fmt::gmtime(std::chrono::system_clock::to_time_t(when)), event.session,
                       event.name, event.params);
  }
  // Counts are read from the file anew, not from the listed events, so the total can exceed the
  // number of lines above.
  const auto counts = EventLog::CountByName(file);
  int64_t total = 0;
  for (const auto& [name, count] : counts) total += count;
  out << fmt::format("Events by name ({} in all):\n", total);
  for (const auto& [name, count] : counts) out << fmt::format("  {:>7}  {}\n", count, name);
  return ToInt(ExitCode::Ok);
}

}  // namespace dz
