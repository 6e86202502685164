/*
 * Loads the label font from the font folder and checks glyph metrics, the fallback glyph and the
 * packed atlas, then checks that a folder without the font makes Load fail with the missing file's
 * path in the error.
 */
#include "platform/desktop/render/label_font.h"

#include "platform/desktop/font_folder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dz::desktop {
namespace {

TEST(LabelFontTest, PacksRegularAndBoldWithAFallbackForMissingGlyphs) {
  LabelFont font;
  std::string error;
  ASSERT_TRUE(font.Load(FontFolder().string(), error)) << error;

  const LabelGlyphMetrics& a = font.Glyph(U'A', false);
  EXPECT_TRUE(a.visible);
  EXPECT_GT(a.advance, 0.3f);
  EXPECT_LT(a.advance, 0.9f);
  EXPECT_GT(a.y1, 0.5f);  // a capital stands well above the baseline
  EXPECT_GT(a.u1, a.u0);
  EXPECT_GT(a.v1, a.v0);
  EXPECT_NE(font.Glyph(U'A', true).advance, a.advance);
  EXPECT_FALSE(font.Glyph(U' ', false).visible);
  EXPECT_GT(font.Glyph(U' ', false).advance, 0);
  EXPECT_TRUE(font.Glyph(U'\u20AC', false).visible);
  // Addresses are compared, not values: a character without a glyph must yield the very entry
  // stored for the question mark, so Glyph has to return a reference into the font's own storage.
  EXPECT_EQ(&font.Glyph(U'\U0001F600', false), &font.Glyph(U'?', false));
  EXPECT_GT(font.ascent(), 0.5f);
  EXPECT_LT(font.ascent(), 1);
  EXPECT_TRUE(
      std::any_of(font.atlas().begin(), font.atlas().end(), [](uint8_t c) { return c > 0; }));

  LabelFont missing;
  EXPECT_FALSE(missing.Load("/nonexistent", error));
  EXPECT_NE(error.find("/nonexistent/DejaVuSans.ttf"), std::string::npos) << error;
}

}  // namespace
}  // namespace dz::desktop
