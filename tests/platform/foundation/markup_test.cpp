/*
 * Checks that StripMarkup removes bold, italic and colour tags, in upper or lower case, and leaves
 * other text with angle brackets untouched.
 */
#include "platform/foundation/markup.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(MarkupTest, TheHudsTagsGoAndEverythingElseStays) {
  struct Case {
    std::string_view text;
    std::string_view plain;
  };
  // Tags are judged one by one, not in pairs: the colour with only two hex digits keeps its
  // opening tag, yet its closing tag goes.
  const Case cases[] = {
      {"<color=red><b>Remote config fetch failed</b></color>", "Remote config fetch failed"},
      {"<COLOR=Yellow>🎁 Reward</Color> <i>now</I>", "🎁 Reward now"},
      {"<color=#00FF00>ok</color> <color=#00ff0080>half</color>", "ok half"},
      {"50<color=green>%</color>", "50%"},
      // Not tags: text a player or a number may well contain.
      {"I <3 it", "I <3 it"},
      {"a < b > c", "a < b > c"},
      {"<size=20>big</size>", "<size=20>big</size>"},
      {"<color=#12>short</color>", "<color=#12>short"},
      {"<color=>none", "<color=>none"},
      {"<<b>x</b>", "<x"},
      {"unclosed <b", "unclosed <b"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripMarkup(c.text), c.plain) << c.text;
}

}  // namespace
}  // namespace dz
