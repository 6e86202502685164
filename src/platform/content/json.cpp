#include "platform/content/json.h"

#include <fstream>
#include <sstream>

namespace dz {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string_view what) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    Log::Error(fmt::format("Could not parse {}: {}", what, error.what()));
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error(fmt::format("Could not open {}: missing or unreadable", file.string()));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    Log::Error(fmt::format("Could not read {}", file.string()));
    return std::nullopt;
  }
  return ParseJson(text.str(), file.string());
}

}  // namespace dz
