// Reading files that come from outside the game (content, saves, scenarios): every such file
// is treated as hostile. Only regular files are opened, without blocking (a FIFO or device
// swapped in is refused, never waited on); a file larger than its kind's cap is refused
// before it is read; JSON nested deeper than a cap is refused before it is built, so no later
// copy, walk or dump of it can exhaust the stack. Nothing here throws or logs: the caller
// gets an error value naming the file and logs it once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

namespace dz {

inline constexpr std::size_t kKiB = 1024;
inline constexpr std::size_t kMiB = 1024 * kKiB;
// Deeper than any file the game ships (about 13 levels) by a wide margin, shallow enough
// that recursive code over the value stays far from the stack's end.
inline constexpr int kMaxJsonDepth = 64;

enum class FileFault {
  Missing,     // nothing at the path: the caller may start afresh
  NotRegular,  // a folder, FIFO, socket or device
  TooLarge,    // beyond the cap for its kind
  Unreadable,  // exists but cannot be opened or read (permissions, I/O error)
  BadJson,     // not JSON
  TooDeep,     // JSON nested deeper than the cap
};

struct FileError {
  FileFault fault = FileFault::Unreadable;
  // One log line naming the file: "Could not read /x/base.json: not a regular file".
  std::string message;
};

// A value or the reason there is none.
template <class T>
class Checked {
 public:
  Checked(T value) : state_(std::move(value)) {}          // NOLINT: implicit by design
  Checked(FileError error) : state_(std::move(error)) {}  // NOLINT: implicit by design

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // Valid only when ok().
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // Valid only when !ok().
  const FileError& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, FileError> state_;
};

// The whole content of a regular file of at most maxBytes bytes.
Checked<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// The first maxBytes bytes of a regular file of any size (all of it when shorter), for what
// is shown rather than parsed.
Checked<std::string> ReadRegularFileHead(const std::filesystem::path& path, std::size_t maxBytes);

// Parses JSON nested at most maxDepth arrays or objects deep. `what` names the source in
// the error ("settings.json", "remote value deviceIds").
Checked<nlohmann::json> ParseJsonLimited(std::string_view text, std::string_view what,
                                         int maxDepth = kMaxJsonDepth);

// ReadRegularFile, then ParseJsonLimited.
Checked<nlohmann::json> ReadJsonFileLimited(const std::filesystem::path& path, std::size_t maxBytes,
                                            int maxDepth = kMaxJsonDepth);

}  // namespace dz
