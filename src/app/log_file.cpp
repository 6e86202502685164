#include "app/log_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dz {

std::string FormatLogFileLine(const LogRecord& record) {
  return fmt::format("[{:8.3f}] {}: {}", record.time, LogLevelName(record.level), record.text);
}

std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& file) {
  std::FILE* handle = std::fopen(file.c_str(), "w");
  if (!handle) {
    Log::Error(
        fmt::format("Cannot write the log file {}: {}", file.string(), std::strerror(errno)));
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(file, handle));
}

LogFile::LogFile(std::filesystem::path path, std::FILE* file)
    : path_(std::move(path)), file_(file) {
  sink_ = Log::AddSink([this](const LogRecord& record) { Write(record); });
}

LogFile::~LogFile() {
  Log::RemoveSink(sink_);
  std::fflush(file_.get());
}

void LogFile::Write(const LogRecord& record) {
  const std::string line = FormatLogFileLine(record);
  // Line by line, so that `tail -f` follows the run and a crash loses nothing written.
  const bool isWritten =
      std::fprintf(file_.get(), "%s\n", line.c_str()) >= 0 && std::fflush(file_.get()) == 0;
  if (isWritten || hasLostLines_) return;
  hasLostLines_ = true;
  // Straight to standard error: a log line from inside the log's own sink would come back here.
  std::fprintf(stderr, "deduzizo: cannot write the log file %s (%s); this run's log is lost\n",
               path_.c_str(), std::strerror(errno));
}

}  // namespace dz
