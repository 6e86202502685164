/*
 * Checks how LayOutLabel places a label's glyphs as quads centred on the origin, and how
 * NextCodePoint reads UTF-8. A font with one fixed glyph makes every coordinate computable by
 * hand, in units of the line height. LayOutLabel writes into a layout that the caller keeps and
 * reuses.
 */
#include "platform/desktop/render/label_layout.h"

#include <gtest/gtest.h>

namespace dz::desktop {
namespace {

// Every glyph half a line wide with a box 0.7 high on the baseline; spaces draw nothing.
class FixedFont : public GlyphSource {
 public:
  FixedFont() {
    glyph_ = {0.5f, 0, 0, 0.5f, 0.7f, 0, 0, 1, 1, true};
    // The space keeps the glyph's advance, so it still widens a line.
    space_ = glyph_;
    space_.visible = false;
  }
  // Bold is ignored, so bold text is as wide here as regular text.
  const LabelGlyphMetrics& Glyph(char32_t cp, bool) const override {
    return cp == U' ' ? space_ : glyph_;
  }
  float ascent() const override { return 0.8f; }

 private:
  LabelGlyphMetrics glyph_, space_;
};

// Corner 0 is the lower left and corner 1 the lower right. The glyph's box starts at its pen
// position and on the baseline, so these corners give both directly.
float Left(const LabelQuad& q) { return q.corners[0].x; }
float Right(const LabelQuad& q) { return q.corners[1].x; }
float Baseline(const LabelQuad& q) { return q.corners[0].y; }

TEST(LabelLayoutTest, LinesAreCentredAndKeepTheirRunsColours) {
  const FixedFont font;
  LabelLayout layout;
  const auto runs = ParseRichText("<color=red>ab\nc</color>de", Color::white());
  LayOutLabel(runs, font, layout);

  EXPECT_EQ(layout.lineCount, 2);
  EXPECT_FLOAT_EQ(layout.width, 1.5f);
  ASSERT_EQ(layout.quads.size(), 5u);
  // "ab" spans -0.5..0.5, "cde" -0.75..0.75; the block of two lines spans -1..1.
  EXPECT_FLOAT_EQ(Left(layout.quads[0]), -0.5f);
  EXPECT_FLOAT_EQ(Right(layout.quads[1]), 0.5f);
  EXPECT_FLOAT_EQ(Left(layout.quads[2]), -0.75f);
  EXPECT_FLOAT_EQ(Right(layout.quads[4]), 0.75f);
  // The block's top is at 1 and the ascent is 0.8, so the first baseline is at 0.2 and the next
  // one a line lower, at -0.8.
  EXPECT_FLOAT_EQ(Baseline(layout.quads[0]), 0.2f);
  EXPECT_FLOAT_EQ(Baseline(layout.quads[2]), -0.8f);
  const Color expected[] = {Color::red(), Color::red(), Color::red(), Color::white(),
                            Color::white()};
  // The line break lies inside the red run: "c" stays red on the second line, and the break itself
  // makes no quad.
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(layout.quads[i].color, expected[i]) << i;

  // Laid out again into the same layout: refilled, not appended.
  LayOutLabel(runs, font, layout);
  EXPECT_EQ(layout.quads.size(), 5u);
}

TEST(LabelLayoutTest, SpacesEmptyLinesAndItalics) {
  const FixedFont font;
  LabelLayout layout;
  struct Case {
    const char* text;
    int lines;
    size_t quads;
    float width;
  };
  // A trailing newline opens one more line, and an empty text still counts as one. A tab advances
  // like a space and a carriage return takes no width, so "a\tb\r" is 3 x 0.5 = 1.5 wide.
  const Case cases[] = {
      {"", 1, 0, 0},     {"a b", 1, 2, 1.5f},    {"a\n", 2, 1, 0.5f},
      {"\n\n", 3, 0, 0}, {"a\tb\r", 1, 2, 1.5f}, {"<b>ab</b>", 1, 2, 1},
  };
  for (const Case& c : cases) {
    LayOutLabel(ParseRichText(c.text, Color::white()), font, layout);
    EXPECT_EQ(layout.lineCount, c.lines) << c.text;
    EXPECT_EQ(layout.quads.size(), c.quads) << c.text;
    EXPECT_FLOAT_EQ(layout.width, c.width) << c.text;
  }

  LayOutLabel(ParseRichText("<i>a</i>", Color::white()), font, layout);
  ASSERT_EQ(layout.quads.size(), 1u);
  const LabelQuad& q = layout.quads[0];
  EXPECT_FLOAT_EQ(q.corners[3].x - q.corners[0].x, kItalicLean * 0.7f);  // the top leans right
}

TEST(LabelLayoutTest, Utf8DecodesAndMalformedBytesReadAsReplacement) {
  struct Case {
    const char* text;
    char32_t expected;
    size_t consumed;
  };
  const Case cases[] = {
      {"A", U'A', 1},
      {"\xC3\xA9", U'\u00E9', 2},
      {"\xE2\x82\xAC", U'\u20AC', 3},
      {"\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"\xE2\x82", U'\uFFFD', 1},  // cut short
      {"\x80z", U'\uFFFD', 1},     // a stray continuation byte
      {"\xC0\x80", U'\uFFFD', 1},  // overlong
      {"\xC3z", U'\uFFFD', 1},     // a lead without its continuation
  };
  // A malformed sequence consumes one byte, so a reading loop moves on and the next byte is read
  // by itself: after a lone \xC3 the "z" is still to come.
  for (const Case& c : cases) {
    size_t at = 0;
    EXPECT_EQ(NextCodePoint(c.text, at), c.expected) << c.text;
    EXPECT_EQ(at, c.consumed) << c.text;
  }
}

}  // namespace
}  // namespace dz::desktop
