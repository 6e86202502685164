#include "app/script_log_watch.h"

#include <algorithm>
#include <variant>

namespace dz {

ScriptLogWatch::ScriptLogWatch(std::span<const ScriptCommand> commands) {
  for (const ScriptCommand& command : commands) {
    const auto* waitLog = std::get_if<WaitLogCommand>(&command.action);
    if (!waitLog) continue;
    const bool isKnown = std::any_of(watched_.begin(), watched_.end(),
                                     [&](const Watched& w) { return w.text == waitLog->text; });
    if (!isKnown) watched_.push_back({waitLog->text});
  }
  // Plain text: a line's colour markup would split the words a script waits for.
  if (!watched_.empty()) {
    sink_ = Log::AddSink([this](const LogRecord& record) { See(record); }, Log::Text::Plain);
  }
}

ScriptLogWatch::~ScriptLogWatch() {
  if (sink_) Log::RemoveSink(*sink_);
}

bool ScriptLogWatch::Take(std::string_view text) {
  for (Watched& w : watched_) {
    if (w.text != text) continue;
    if (w.taken == w.written) return false;
    ++w.taken;
    return true;
  }
  return false;
}

void ScriptLogWatch::See(const LogRecord& record) {
  // The runner's own line for each command names the text it waits for.
  if (record.text.starts_with(kScriptLogPrefix)) return;
  for (Watched& w : watched_) {
    if (record.text.find(w.text) != std::string::npos) ++w.written;
  }
}

}  // namespace dz
