#include "platform/device/first_line.h"

#include <cctype>
#include <fstream>
#include <string_view>
#include <system_error>

namespace dz {

std::optional<std::string> ReadFirstLine(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  for (char c; line.size() < kMaxFirstLine && in.get(c) && c != '\n';) line += c;
  if (in.bad() || (line.empty() && in.eof())) return std::nullopt;
  std::string_view text = line;
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace dz
