// The --log-file sink: every log line that passes the filter, one per line, as
//
//   [  12.345] warning: text
//
// stamped with the simulated seconds since start-up (millisecond precision, at least eight
// characters wide) and the level's name, flushed line by line. The standard-error echo stays
// as it is. A line that cannot be written (a full disk, /dev/full) is said once on standard
// error, and the run's exit code says the log was lost (exit_code.h).
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/foundation/log.h"

namespace dz {

// One line in the file's format, without the line break.
std::string FormatLogFileLine(const LogRecord& record);

class LogFile {
 public:
  // Creates or truncates the file and adds the sink. nullptr, with one error line, when the
  // file cannot be opened for writing or is neither a regular file nor a character device
  // (a FIFO or socket is refused at once, never waited on).
  static std::unique_ptr<LogFile> Open(const std::filesystem::path& file);

  // Removes the sink, flushes and closes the file.
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  const std::filesystem::path& File() const { return path_; }
  // Some line of the run could not be written.
  bool HasLostLines() const { return hasLostLines_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  LogFile(std::filesystem::path path, std::FILE* file);
  void Write(const LogRecord& record);

  std::filesystem::path path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  Log::SinkId sink_ = 0;
  bool hasLostLines_ = false;
};

}  // namespace dz
