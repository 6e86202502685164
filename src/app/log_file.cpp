#include "app/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace dz {

std::string FormatLogFileLine(const LogRecord& record) {
  return fmt::format("[{:8.3f}] {}: {}", record.time, LogLevelName(record.level), record.text);
}

std::unique_ptr<LogFile> LogFile::Open(const std::filesystem::path& file) {
  const auto refuse = [&file](std::string_view why) {
    Log::Error(fmt::format("Cannot write the log file {}: {}", file.string(), why));
    return nullptr;
  };
  // Non-blocking, so that a FIFO without a reader is refused at once instead of holding the
  // start for ever; one with a reader is refused after the look, before anything is written.
  const int fd =
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat info {};
  // A character device (/dev/null, /dev/full, a terminal) is the player's own choice and
  // never waits for a reader to come; a FIFO or socket can hold every write for ever.
  if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode))) {
    ::close(fd);
    return refuse("not a regular file or a character device");
  }
  // Written as any file is from here: a terminal that holds its output is waited for.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* handle = ::fdopen(fd, "w");
  if (!handle) {
    ::close(fd);
    return refuse(std::strerror(errno));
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
