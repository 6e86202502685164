// JSON reading that never throws: every failure logs one error line and returns nullopt.
#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/log.h"

namespace dz {

// Parses text nested at most kMaxJsonDepth deep. On failure logs "Could not parse <what>: <why>"
// and returns nullopt. `what` names the source for the reader of the log (a file name,
// "remote value deviceIds").
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view what);

// The cap for a JSON file whose kind sets none of its own.
inline constexpr std::size_t kDefaultJsonFileBytes = 4 * 1024 * 1024;

// Reads and parses a whole regular file of at most maxBytes (see safe_file.h). A missing,
// unreadable, oversized or special file and bad JSON each log one error line naming the path.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                           std::size_t maxBytes = kDefaultJsonFileBytes);

// Lists in the wrapper form {"array": [...]}: the game stores lists this way and reads bare
// remote arrays by wrapping them first.
class JsonHelper {
 public:
  // Reads a bare JSON array ("[\"a\",\"b\"]") of T. Returns nullopt and logs one error line
  // when the text is not an array or an element does not convert to T.
  template <typename T>
  static std::optional<std::vector<T>> FromJson(std::string_view text) {
    const std::string wrapped = "{ \"array\": " + std::string(text) + "}";
    std::optional<nlohmann::json> root = ParseJson(wrapped, "JSON array");
    if (!root) return std::nullopt;
    const nlohmann::json& array = (*root)["array"];
    if (!array.is_array()) {
      Log::Error(fmt::format("Could not read JSON array: found {} instead", array.type_name()));
      return std::nullopt;
    }
    try {
      return array.get<std::vector<T>>();
    } catch (const nlohmann::json::exception& error) {
      Log::Error(fmt::format("Could not read JSON array: {}", error.what()));
      return std::nullopt;
    }
  }

  // Writes {"array":[...]} in compact form.
  template <typename T>
  static std::string ToJson(const std::vector<T>& values) {
    nlohmann::json root = nlohmann::json::object();
    root["array"] = values;
    return root.dump();
  }
};

}  // namespace dz
