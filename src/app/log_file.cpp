#include "app/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

namespace dz {
namespace {

std::filesystem::path Numbered(const std::filesystem::path& file, int n) {
  return file.string() + "." + std::to_string(n);
}

// file -> file.1 -> file.2 ... -> file.kept, the last one's content dropped. rename() moves
// a link or a FIFO itself, never what it points to or holds. A number that cannot be moved
// (missing, or a folder in the way) is passed over.
void Rotate(const std::filesystem::path& file, int keptFiles) {
  for (int n = keptFiles - 1; n >= 1; --n) {
    ::rename(Numbered(file, n).c_str(), Numbered(file, n + 1).c_str());
  }
  ::rename(file.c_str(), Numbered(file, 1).c_str());
}

// A new regular file, never one that was there: a link, FIFO or device put back in between
// is refused (O_EXCL, O_NOFOLLOW).
std::FILE* CreateFresh(const std::filesystem::path& file) {
  const int fd =
      ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* handle = ::fdopen(fd, "w");
  if (!handle) ::close(fd);
  return handle;
}

}  // namespace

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
  return std::unique_ptr<LogFile>(new LogFile(file, handle, std::nullopt));
}

std::unique_ptr<LogFile> LogFile::OpenKept(const std::filesystem::path& folder,
                                           LogRotation rotation) {
  rotation.keptFiles = std::max(rotation.keptFiles, 1);
  // A warning, not a failure: the player asked for no log, the run goes on without it.
  if (folder.empty()) {
    Log::Warning("Cannot keep the log: no home folder holds a state folder");
    return nullptr;
  }
  const std::filesystem::path file = folder / kKeptLogName;
  const auto refuse = [&file](std::string_view why) {
    Log::Warning(fmt::format("Cannot keep the log in {}: {}", file.string(), why));
    return nullptr;
  };
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return refuse(error.message());
  Rotate(file, rotation.keptFiles);
  std::FILE* handle = CreateFresh(file);
  if (!handle) return refuse(std::strerror(errno));
  return std::unique_ptr<LogFile>(new LogFile(file, handle, rotation));
}

LogFile::LogFile(std::filesystem::path path, std::FILE* file, std::optional<LogRotation> rotation)
    : path_(std::move(path)), file_(file), rotation_(rotation) {
  sink_ = Log::AddSink([this](const LogRecord& record) { Write(record); }, Log::Text::Plain);
}

LogFile::~LogFile() {
  Log::RemoveSink(sink_);
  if (file_) std::fflush(file_.get());
}

void LogFile::Write(const LogRecord& record) {
  std::string line = FormatLogFileLine(record) + '\n';
  if (rotation_ && line.size() > rotation_->maxBytes) {  // cut, so that no file passes the bound
    line.resize(rotation_->maxBytes);
    line.back() = '\n';
  }
  if (rotation_ && bytes_ > 0 && bytes_ + line.size() > rotation_->maxBytes && !StartNextFile()) {
    SayLost();
    return;
  }
  if (!file_) return;  // the kept log could not go on after a rotation
  // Line by line, so that `tail -f` follows the run and a crash loses nothing written.
  const bool isWritten =
      std::fputs(line.c_str(), file_.get()) >= 0 && std::fflush(file_.get()) == 0;
  if (isWritten) {
    bytes_ += line.size();
  } else {
    SayLost();
  }
}

bool LogFile::StartNextFile() {
  file_.reset();
  Rotate(path_, rotation_->keptFiles);
  file_.reset(CreateFresh(path_));
  bytes_ = 0;
  return file_ != nullptr;
}

void LogFile::SayLost() {
  if (hasLostLines_) return;
  hasLostLines_ = true;
  // Straight to standard error: a log line from inside the log's own sink would come back here.
  std::fprintf(stderr, "deduzizo: cannot write the log file %s (%s); this run's log is lost\n",
               path_.c_str(), std::strerror(errno));
}

}  // namespace dz
