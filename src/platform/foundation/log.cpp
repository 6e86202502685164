/*
 * Passes each log line that meets the filter to standard error and then to the registered sinks.
 * Write builds one record with the text as written, makes a markup-free copy only if something
 * needs it, and hands each sink the form it asked for. Filter, echo flag, clock and sinks share
 * one process-wide state. LogCapture is itself a sink, registered for as long as the object lives.
 */
#include "platform/foundation/log.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "platform/foundation/markup.h"

namespace dz {
namespace {

struct SinkEntry {
  Log::SinkId id;
  Log::Sink sink;
  Log::Text text;
};

struct LogState {
  LogLevel filter = LogLevel::Message;
  bool stderrEcho = true;
  std::vector<SinkEntry> sinks;
  Log::SinkId nextId = 1;
  std::function<double()> clock;
};

// Built on first use, so logging works even from another file's static initialisers.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message:
      return "message";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "message";
}

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Relies on the enumerators rising with severity: a Warning filter (1) drops Message (0) and
  // keeps Error (2).
  if (level < s.filter) return;
  LogRecord record{level, std::string(text), s.clock ? s.clock() : 0.0};
  // Stripped once, for all that show plain text, and only when one of them is there.
  std::optional<LogRecord> plain;
  const auto plainRecord = [&]() -> const LogRecord& {
    if (!plain) plain = LogRecord{level, StripMarkup(record.text), record.time};
    return *plain;
  };
  if (s.stderrEcho && level >= LogLevel::Warning) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), plainRecord().text.c_str());
  }
  // A sink may add or remove sinks; work on a copy of the list.
  std::vector<SinkEntry> sinks = s.sinks;
  // With the list fixed here, a sink added during this loop first sees the next line, and one
  // removed during it still gets this one.
  for (const SinkEntry& entry : sinks) {
    entry.sink(entry.text == Log::Text::Plain ? plainRecord() : record);
  }
}

void Log::SetFilter(LogLevel minimum) { State().filter = minimum; }
LogLevel Log::Filter() { return State().filter; }

Log::SinkId Log::AddSink(Sink sink, Text text) {
  LogState& s = State();
  SinkId id = s.nextId++;
  s.sinks.push_back({id, std::move(sink), text});
  return id;
}

void Log::RemoveSink(SinkId id) {
  auto& sinks = State().sinks;
  std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderrEcho(bool on) { State().stderrEcho = on; }
void Log::SetClock(std::function<double()> clock) { State().clock = std::move(clock); }

// The sink holds this object's address, so the object must stay put and unregister before it dies.
// records_ is declared before id_ and so exists before the sink can be called.
LogCapture::LogCapture()
    : id_(Log::AddSink([this](const LogRecord& r) { records_.push_back(r); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const LogRecord& r : records_) {
    if (r.level == level && r.text.find(text) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  // The comparison adds 0 or 1, so a line holding the text twice counts once.
  for (const LogRecord& r : records_) n += r.text.find(text) != std::string::npos;
  return n;
}

}  // namespace dz
