/*
 * Wraps the safe_file.h readers for callers that need only a value or nothing: the error value
 * becomes one log line and an empty optional.
 */
#include "platform/content/json.h"

#include "platform/content/safe_file.h"

namespace dz {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view what) {
  Checked<nlohmann::json> root = ParseJsonLimited(text, what);
  if (!root) {
    Log::Error(root.error().message);
    return std::nullopt;
  }
  // Moved, because a copy would duplicate the whole tree.
  return std::move(*root);
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                           std::size_t maxBytes) {
  Checked<nlohmann::json> root = ReadJsonFileLimited(file, maxBytes);
  if (!root) {
    Log::Error(root.error().message);
    return std::nullopt;
  }
  return std::move(*root);
}

}  // namespace dz
