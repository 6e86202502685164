/*
 * Checks how LayOutText turns the runs of ParseRichText into placed pieces of text. A measure
 * function with fixed widths stands in for a font, so the expected positions can be worked out by
 * hand. One test compares whole layouts written as strings, the other looks at single pieces.
 */
#include "platform/desktop/hud_text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dz::desktop {
namespace {

// Every character is 10 units wide, 12 in bold.
float Measure(std::string_view text, bool bold, bool /*italic*/) {
  // size() counts bytes, which equals characters for the plain ASCII used here.
  return static_cast<float>(text.size()) * (bold ? 12.0f : 10.0f);
}

// The layout as "line:x:text" per piece, and the line widths.
std::string Describe(const TextLayout& layout) {
  std::string s;
  for (const TextPiece& p : layout.pieces) {
    s += (s.empty() ? "" : " | ") + std::to_string(p.line) + ":" +
         std::to_string(static_cast<int>(p.x)) + ":" + p.text;
  }
  // Written even when there are no lines, so an empty text reads as " /".
  s += " /";
  for (float w : layout.lineWidths) s += " " + std::to_string(static_cast<int>(w));
  return s;
}

TEST(HudTextLayoutTest, LinesBreakAtSpacesToFitAndKeepTheirRunsColours) {
  const struct {
    const char* markup;
    float maxWidth;
    const char* layout;
  } cases[] = {
      {"BUY", 100, "0:0:BUY / 30"},
      {"", 100, " /"},
      {"WATCH A VIDEO", 200, "0:0:WATCH A VIDEO / 130"},
      {"WATCH A VIDEO", 80, "0:0:WATCH A | 1:0:VIDEO / 70 50"},  // the break's space is dropped
      {"A VERYLONGWORD B", 50, "0:0:A | 1:0:VERYLONGWORD | 2:0:B / 10 120 10"},
      {"ONE\nTWO", 500, "0:0:ONE | 1:0:TWO / 30 30"},
      {"<color=red>12</color>$", 15, "0:0:12 | 0:20:$ / 30"},  // a word stays whole
      {"<b>BIG</b> deal", 500, "0:0:BIG | 0:36: deal / 86"},
      {"a <color=#00FF00>b</color> c", 500, "0:0:a  | 0:20:b | 0:30: c / 50"},
  };
  // "WATCH A" is 7 x 10 = 70 and fits in 80, while adding " VIDEO" would make 130. A word wider
  // than the limit gets a line of its own and is not split.
  for (const auto& c : cases) {
    const std::vector<TextRun> runs = ParseRichText(c.markup, Color::white());
    EXPECT_EQ(Describe(LayOutText(runs, c.maxWidth, Measure)), c.layout) << c.markup;
  }
}

TEST(HudTextLayoutTest, PiecesCarryTheirColourAndFace) {
  const std::vector<TextRun> runs =
      ParseRichText("<color=#FFD34D>1k</color>$ <b>now</b>", Color::white());
  const TextLayout layout = LayOutText(runs, 500, Measure);
  ASSERT_EQ(layout.pieces.size(), 3u);
  EXPECT_EQ(layout.pieces[0].color, ParseRichTextColor("#FFD34D"));
  EXPECT_EQ(layout.pieces[1].text, "$ ");
  EXPECT_EQ(layout.pieces[1].color, Color::white());
  EXPECT_TRUE(layout.pieces[2].bold);
  // "1k" takes 20 and "$ " another 20, so the bold word starts at 40 and is 3 x 12 = 36 wide.
  EXPECT_EQ(layout.pieces[2].x, 40);
  EXPECT_EQ(layout.pieces[2].width, 36);
}

}  // namespace
}  // namespace dz::desktop
