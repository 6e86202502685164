// The log's file sinks: the --log-file the player names, or, without one, the log the game
// keeps of its last runs in its state folder (deduzizo.log, with the runs before in
// deduzizo.log.1, .2, ...). Every log line that passes the filter, one per line, as
//
//   [  12.345] warning: text
//
// stamped with the simulated seconds since start-up (millisecond precision, at least eight
// characters wide) and the level's name, without the text's colour markup, flushed line by
// line. The standard-error echo stays as it is. A line that cannot be written (a full disk,
// /dev/full) is said once on standard error; for a --log-file, the run's exit code says the
// log was lost (exit_code.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/log.h"

namespace dz {

// One line in the file's format, without the line break.
std::string FormatLogFileLine(const LogRecord& record);

// How the kept log stays bounded: at most 1 + keptFiles files of at most maxBytes each.
struct LogRotation {
  uintmax_t maxBytes = uintmax_t{4} << 20;
  int keptFiles = 4;  // deduzizo.log.1 .. deduzizo.log.4; at least 1
};

inline constexpr const char* kKeptLogName = "deduzizo.log";

class LogFile {
 public:
  // Creates or truncates the file and adds the sink. nullptr, with one error line, when the
  // file cannot be opened for writing or is neither a regular file nor a character device
  // (a FIFO or socket is refused at once, never waited on).
  static std::unique_ptr<LogFile> Open(const std::filesystem::path& file);

  // The kept log: `folder`/deduzizo.log, the folder made when missing. What was there
  // becomes deduzizo.log.1, that one .2, and so on, the oldest dropped; a file about to
  // grow past rotation.maxBytes is rotated the same way and a fresh one begun. Only a new
  // regular file is ever written: whatever stood in its place (a link, a FIFO) is moved
  // along unopened. nullptr, with one warning, when the file cannot be made.
  static std::unique_ptr<LogFile> OpenKept(const std::filesystem::path& folder,
                                           LogRotation rotation = {});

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

  LogFile(std::filesystem::path path, std::FILE* file, std::optional<LogRotation> rotation);
  void Write(const LogRecord& record);
  bool StartNextFile();  // the kept log's rotation during the run
  void SayLost();

  std::filesystem::path path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::optional<LogRotation> rotation_;  // the kept log's; none for a --log-file
  uintmax_t bytes_ = 0;                  // written to the current file
  Log::SinkId sink_ = 0;
  bool hasLostLines_ = false;
};

}  // namespace dz
