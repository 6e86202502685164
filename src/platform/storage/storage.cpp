#include "platform/storage/storage.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/foundation/log.h"

namespace dz {
namespace {

constexpr const char* kAppFolderName = "deduzizo";
// Used only when no home folder can be found at all, relative to the working folder.
constexpr const char* kLastResortFolder = "deduzizo-data";
// Size of ReadText's stack buffer, so a longer file takes several reads.
constexpr size_t kReadChunkBytes = 64 * 1024;

// A function-local static is built on first use, so the order in which static objects initialize
// does not matter. No value means that DefaultPath() applies.
std::optional<std::filesystem::path>& ChosenPath() {
  static std::optional<std::filesystem::path> chosen;
  return chosen;
}

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// A variable set to an empty string counts as unset. The result is a copy, since a later change to
// the environment may invalidate the pointer from getenv.
std::optional<std::string> NonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// $HOME, else the account's home folder from the user database; empty when neither exists.
std::filesystem::path HomeFolder() {
  if (std::optional<std::string> home = NonEmptyEnv("HOME")) return *home;
  // sysconf returns -1 when there is no fixed limit; 16384 bytes are used then. The strings in
  // `entry` point into this buffer, so it must live until pw_dir has been copied into the returned
  // path.
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an account entry gives result 0 with `found` null, so both are checked.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
    return found->pw_dir;
  }
  return {};
}

// The folder that holds `path`; "." for a bare file name.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  // "save.txt" has an empty parent path, which open() would reject; "." names the working folder.
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Makes the folder's list of names durable (a rename or new file in it survives a crash).
// Some file systems cannot flush a folder (EINVAL); nothing more can be done there.
void FlushFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  int error = 0;
  if (fd < 0) {
    error = errno;
  } else {
    if (::fsync(fd) != 0) error = errno;
    ::close(fd);
  }
  // A failed flush only warns: by the time Move gets here the rename has already taken effect.
  if (error != 0 && error != EINVAL) {
    Log::Warning(
        fmt::format("Could not flush folder '{}' to disk: {}", folder.string(), ErrorText(error)));
  }
}

// write() may take fewer bytes than offered: if 60 of 100 are taken, the loop offers the remaining
// 40. On false, errno holds the reason for WriteFile.
bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {  // no progress and no error: the disk took nothing
      // A zero result does not set errno, so a value is supplied for the caller's message.
      errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The files SQLite keeps beside a store.
constexpr const char* kSqliteSideSuffixes[] = {"-journal", "-wal", "-shm"};

// What `mode` names, for a line about something found in a file's place.
std::string_view KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISLNK(mode)) return "a link";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "something else";
}

// A new regular file at `path`, open for writing; -1 with errno set when that cannot be.
// Whatever is there goes first, unopened (a link is removed, not followed), and the file is
// created exclusively, so a FIFO, a device or a link put back in between is refused too.
int CreateFresh(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;  // a folder: EISDIR
  return ::open(path.c_str(),
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
}

bool WriteFile(const std::filesystem::path& path, std::string_view text, bool isDurable) {
  int fd = CreateFresh(path);
  if (fd < 0) {
    int error = errno;
    Log::Error(fmt::format("Could not write '{}': {}", path.string(), ErrorText(error)));
    return false;
  }
  int error = 0;
  if (!WriteAll(fd, text)) error = errno;
  if (error == 0 && isDurable && ::fsync(fd) != 0) error = errno;
  // close() can report a delayed write error (e.g. on network file systems).
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    Log::Error(fmt::format("Could not write '{}': {}", path.string(), ErrorText(error)));
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path DataFolder::Path() {
  const std::optional<std::filesystem::path>& chosen = ChosenPath();
  return chosen ? *chosen : DefaultPath();
}

void DataFolder::SetPath(std::filesystem::path path) {
  if (path.empty()) {
    ChosenPath().reset();
  } else {
    ChosenPath() = std::move(path);
  }
}

std::filesystem::path DataFolder::DefaultPath() {
  if (std::optional<std::string> xdg = NonEmptyEnv("XDG_DATA_HOME")) {
    std::filesystem::path base(*xdg);
    // "/data" gives "/data/deduzizo"; a relative "data" falls through to the home folder.
    if (base.is_absolute()) return base / kAppFolderName;
  }
  std::filesystem::path home = HomeFolder();
  if (!home.empty()) return home / ".local" / "share" / kAppFolderName;
  // Path() can come here on every call, so the warning is limited to one per run.
  static bool isWarned = false;
  if (!isWarned) {
    isWarned = true;
    Log::Warning(
        fmt::format("No home folder found; keeping game data in '{}' of the working folder",
                    kLastResortFolder));
  }
  return kLastResortFolder;
}

std::filesystem::path StateFolderPath() {
  if (std::optional<std::string> xdg = NonEmptyEnv("XDG_STATE_HOME")) {
    std::filesystem::path base(*xdg);
    if (base.is_absolute()) return base / kAppFolderName;
  }
  std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "state" / kAppFolderName;
}

bool DataFolder::Ensure() {
  const std::filesystem::path folder = Path();
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  std::filesystem::create_directories(folder, error);
  // A separate code keeps `error` intact for the message below.
  std::error_code checkError;
  if (error || !std::filesystem::is_directory(folder, checkError)) {
    Log::Error(fmt::format("Could not create the data folder '{}': {}", folder.string(),
                           error ? error.message() : "something else is in the way"));
    return false;
  }
  return true;
}

namespace files {

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  // Non-blocking, so that a FIFO in the file's place is refused below, never waited on.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT) return std::nullopt;
    Log::Error(fmt::format("Could not read '{}': {}", path.string(), ErrorText(error)));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    Log::Error(fmt::format("Could not read '{}': it is {}, not a regular file", path.string(),
                           KindOf(info.st_mode)));
    return std::nullopt;
  }
  std::string text;
  std::array<char, kReadChunkBytes> chunk;
  int error = 0;
  while (true) {
    ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    text.append(chunk.data(), static_cast<size_t>(got));
  }
  ::close(fd);
  if (error != 0) {
    Log::Error(fmt::format("Could not read '{}': {}", path.string(), ErrorText(error)));
    return std::nullopt;
  }
  return text;
}

bool WriteText(const std::filesystem::path& path, std::string_view text) {
  return WriteFile(path, text, false);
}

bool WriteTextDurable(const std::filesystem::path& path, std::string_view text) {
  return WriteFile(path, text, true);
}

bool Move(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    int error = errno;
    Log::Error(fmt::format("Could not move '{}' to '{}': {}", from.string(), to.string(),
                           ErrorText(error)));
    return false;
  }
  const std::filesystem::path toFolder = FolderOf(to);
  const std::filesystem::path fromFolder = FolderOf(from);
  FlushFolder(toFolder);
  // Comparing normalized text avoids a second flush when "./saves" and "saves" name the same
  // folder.
  if (fromFolder.lexically_normal() != toFolder.lexically_normal()) FlushFolder(fromFolder);
  return true;
}

bool Delete(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) == 0) return true;
  int error = errno;
  // A file that is already gone meets the goal, so this counts as success.
  if (error == ENOENT) return true;
  Log::Error(fmt::format("Could not delete '{}': {}", path.string(), ErrorText(error)));
  return false;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload returns false on failure instead of throwing.
  return std::filesystem::exists(path, error);
}

std::optional<std::string> SideFileProblem(const std::filesystem::path& store) {
  for (const char* suffix : kSqliteSideSuffixes) {
    const std::filesystem::path side = std::filesystem::path(store).concat(suffix);
    struct stat info {};
    if (::lstat(side.c_str(), &info) != 0) {
      const int error = errno;
      if (error == ENOENT) continue;
      return fmt::format("'{}' cannot be inspected: {}", side.string(), ErrorText(error));
    }
    if (!S_ISREG(info.st_mode)) {
      return fmt::format("'{}' is {}, not a regular file", side.string(), KindOf(info.st_mode));
    }
  }
  return std::nullopt;
}

bool MoveStoreAside(const std::filesystem::path& store, std::string_view suffix) {
  const std::string base = store.string();
  const std::string aside = base + std::string(suffix);
  for (const char* side : kSqliteSideSuffixes) {
    const std::filesystem::path sideFile = base + side;
    const std::filesystem::path sideAside = aside + side;
    if (Exists(sideFile)) {
      if (!Move(sideFile, sideAside)) return false;
    } else if (!Delete(sideAside)) {
      return false;
    }
  }
  return Move(store, aside);
}

}  // namespace files
}  // namespace dz
