// The engine's log: three levels, a filter, and sinks that receive every line that passes it.
// Lines are kept as the game wrote them, colour markup and emoji included; a sink that shows
// them as plain text (a terminal, a file) asks for them without the markup.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dz {

enum class LogLevel { Message = 0, Warning = 1, Error = 2 };

const char* LogLevelName(LogLevel level);  // "message", "warning", "error"

struct LogRecord {
  LogLevel level = LogLevel::Message;
  std::string text;
  double time = 0;  // simulated seconds since start-up when the line was written
};

class Log {
 public:
  using Sink = std::function<void(const LogRecord&)>;
  using SinkId = int;
  // What a sink's records hold: the text as written, or without its markup (markup.h).
  enum class Text { AsWritten, Plain };

  static void Message(std::string_view text) { Write(LogLevel::Message, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Lines below the filter are dropped before any sink sees them. Default: Message (all).
  static void SetFilter(LogLevel minimum);
  static LogLevel Filter();

  // Sinks are called in the order they were added. The standard-error echo is on by default,
  // shows warnings and errors only, and plain text.
  static SinkId AddSink(Sink sink, Text text = Text::AsWritten);
  static void RemoveSink(SinkId id);
  static void SetStderrEcho(bool on);

  // Stamps every record; the engine installs its real-time clock here.
  static void SetClock(std::function<double()> clock);
};

// Records every line while it lives; tests read it.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogRecord>& Records() const { return records_; }
  bool Contains(std::string_view text) const;                  // any line containing text
  bool Contains(LogLevel level, std::string_view text) const;  // ... at that level
  int Count(std::string_view text) const;                      // lines containing text
  void Clear() { records_.clear(); }

 private:
  std::vector<LogRecord> records_;
  Log::SinkId id_;
};

}  // namespace dz
