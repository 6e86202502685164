/*
 * Removes recognised tags from a text in one left-to-right pass and keeps everything else.
 * StripMarkup takes what lies between a '<' and the next '>' and drops it only when IsTag accepts
 * it. Tags are judged singly, so an unpaired opening or closing tag goes too.
 */
#include "platform/foundation/markup.h"

#include <algorithm>
#include <cctype>

namespace dz {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Letters alone pass without being checked against a list of colour names: "red" and "#ff8800" are
// accepted, "#fff" is not.
bool IsColourValue(std::string_view value) {
  const auto all = [](std::string_view text, int (*is)(int)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [is](char c) {
      return is(static_cast<unsigned char>(c)) != 0;
    });
  };
  if (value.starts_with('#')) {
    value.remove_prefix(1);
    return (value.size() == 6 || value.size() == 8) && all(value, std::isxdigit);
  }
  return all(value, std::isalpha);
}

// The body between '<' and '>' is one of the tags the HUD reads.
bool IsTag(std::string_view body) {
  for (std::string_view name : {"b", "/b", "i", "/i", "/color"}) {
    if (EqualsIgnoreCase(body, name)) return true;
  }
  constexpr std::string_view kColour = "color=";
  return body.size() > kColour.size() &&
         EqualsIgnoreCase(body.substr(0, kColour.size()), kColour) &&
         IsColourValue(body.substr(kColour.size()));
}

}  // namespace

std::string StripMarkup(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('<', i);
    if (open == std::string_view::npos) break;
    plain.append(text.substr(i, open - i));
    const size_t close = text.find('>', open);
    if (close != std::string_view::npos && IsTag(text.substr(open + 1, close - open - 1))) {
      i = close + 1;
    } else {
      plain.push_back('<');  // a literal '<'; what follows it is read again
      // Resuming just past this '<' matters because the '>' found may close a later tag, which is
      // then still recognised.
      i = open + 1;
    }
  }
  // Adds the tail after the last '<' handled; when a tag ended the text, i equals its size and
  // nothing is left.
  if (i < text.size()) plain.append(text.substr(i));
  return plain;
}

}  // namespace dz
