#include "platform/content/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <system_error>

#include <fmt/format.h>

namespace dz {
namespace {

constexpr std::size_t kReadChunkBytes = 64 * kKiB;

FileError Fail(FileFault fault, const std::filesystem::path& path, std::string_view why) {
  return {fault, fmt::format("Could not read {}: {}", path.string(), why)};
}

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

FileError FaultOfStat(const std::filesystem::path& path, int error) {
  if (error == ENOENT || error == ENOTDIR) return Fail(FileFault::Missing, path, "missing");
  return Fail(FileFault::Unreadable, path, ErrorText(error));
}

// A file larger than maxBytes is refused, unless only its head is wanted.
enum class Overflow { Refuse, Cut };

std::optional<FileError> CheckKind(const std::filesystem::path& path, const struct stat& info,
                                   std::size_t maxBytes, Overflow overflow) {
  if (!S_ISREG(info.st_mode)) return Fail(FileFault::NotRegular, path, "not a regular file");
  if (overflow == Overflow::Refuse && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    return Fail(FileFault::TooLarge, path,
                fmt::format("too large ({} bytes, at most {})", info.st_size, maxBytes));
  }
  return std::nullopt;
}

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The deepest nesting of arrays and objects in the text, counted outside strings, stopping
// as soon as it passes maxDepth. Bad JSON is left for the parser to report.
bool IsNestedWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

Checked<std::string> Read(const std::filesystem::path& path, std::size_t maxBytes,
                          Overflow overflow) {
  // Look before opening: opening some devices has effects of its own.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FaultOfStat(path, errno);
  if (auto fault = CheckKind(path, info, maxBytes, overflow)) return *fault;
  // Without O_NONBLOCK, a FIFO swapped in after the look would block the open for ever.
  FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
  if (file.fd < 0) return FaultOfStat(path, errno);
  if (::fstat(file.fd, &info) != 0) return FaultOfStat(path, errno);
  if (auto fault = CheckKind(path, info, maxBytes, overflow)) return *fault;

  std::string text;
  std::array<char, kReadChunkBytes> chunk;
  while (true) {
    ssize_t got = ::read(file.fd, chunk.data(), chunk.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(FileFault::Unreadable, path, ErrorText(errno));
    }
    if (got == 0) break;
    // The size was checked, but a file can grow while it is read.
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) {
      if (overflow == Overflow::Cut) {
        text.append(chunk.data(), maxBytes - text.size());
        break;
      }
      return Fail(FileFault::TooLarge, path,
                  fmt::format("too large (more than {} bytes)", maxBytes));
    }
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return text;
}

}  // namespace

Checked<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
  return Read(path, maxBytes, Overflow::Refuse);
}

Checked<std::string> ReadRegularFileHead(const std::filesystem::path& path, std::size_t maxBytes) {
  return Read(path, maxBytes, Overflow::Cut);
}

Checked<nlohmann::json> ParseJsonLimited(std::string_view text, std::string_view what,
                                         int maxDepth) {
  if (!IsNestedWithin(text, maxDepth)) {
    return FileError{
        FileFault::TooDeep,
        fmt::format("Could not parse {}: nested more than {} levels deep", what, maxDepth)};
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    return FileError{FileFault::BadJson, fmt::format("Could not parse {}: {}", what, error.what())};
  }
}

Checked<nlohmann::json> ReadJsonFileLimited(const std::filesystem::path& path, std::size_t maxBytes,
                                            int maxDepth) {
  Checked<std::string> text = ReadRegularFile(path, maxBytes);
  if (!text) return text.error();
  return ParseJsonLimited(*text, path.string(), maxDepth);
}

}  // namespace dz
