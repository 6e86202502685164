/*
 * Reads the kernel's status text for this process and searches it for two labelled numbers; the
 * result is empty unless both are found, so a half-filled pair is never returned.
 */
#include "app/process_memory.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace dz {
namespace {

// "VmRSS:\t  12345 kB" gives 12345.
std::optional<long> KiBAfter(std::string_view status, std::string_view label) {
  const size_t at = status.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = status.substr(at + label.size());
  const size_t digits = rest.find_first_of("0123456789");
  const size_t lineEnd = rest.find('\n');
  // A number on a later line must not be taken for this label's. On the last line lineEnd is npos,
  // the largest size_t, so its digits still pass.
  if (digits == std::string_view::npos || digits > lineEnd) return std::nullopt;
  rest.remove_prefix(digits);
  long value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error != std::errc{}) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ResidentMemory> ParseProcStatus(std::string_view status) {
  // The line break in the label ties the match to the start of a line.
  const std::optional<long> resident = KiBAfter(status, "\nVmRSS:");
  const std::optional<long> peak = KiBAfter(status, "\nVmHWM:");
  if (!resident || !peak) return std::nullopt;
  return ResidentMemory{*resident, *peak};
}

std::optional<ResidentMemory> ReadResidentMemory() {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << '\n' << in.rdbuf();  // the leading break lets the first line match too
  return ParseProcStatus(text.str());
}

}  // namespace dz
