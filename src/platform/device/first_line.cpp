#include "platform/device/first_line.h"

#include <cctype>
#include <string_view>

#include "platform/content/safe_file.h"

namespace dz {

std::optional<std::string> ReadFirstLine(const std::filesystem::path& file) {
  // System files report a size of one page whatever they hold, so the cap is a page too.
  const Checked<std::string> content = ReadRegularFile(file, kMaxFirstLine);
  if (!content || content->empty()) return std::nullopt;
  std::string_view text = *content;
  text = text.substr(0, text.find('\n'));
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace dz
