// Lays out a world label's text (its runs, from ParseRichText) as glyph quads in line
// units: every line is 1 high and centred on x = 0, and the block of lines is centred on
// y = 0, y up. The renderer scales the quads by the label's fontSize and places them in the
// world. Pure CPU code, no OpenGL.
#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "platform/foundation/math.h"
#include "platform/ui/rich_text.h"

namespace dz::desktop {

// One glyph of the font. Line units: 1 is the height of a line.
struct LabelGlyphMetrics {
  float advance = 0;                     // pen move after the glyph
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box from the pen on the baseline, y up
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // its atlas box: (u0, v0) at its top left
  bool visible = false;                  // false for spaces: nothing to draw
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // The glyph for the code point, or the font's fallback glyph ('?'); never missing.
  virtual const LabelGlyphMetrics& Glyph(char32_t codepoint, bool bold) const = 0;
  // The baseline's distance below the top of its line, line units (0..1).
  virtual float ascent() const = 0;
};

// One glyph placed: corners bottom left, bottom right, top right, top left (italics lean),
// with the atlas box of its glyph (bottom left is (u0, v1)).
struct LabelQuad {
  std::array<Vec2, 4> corners;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  Color color;
};

struct LabelLayout {
  std::vector<LabelQuad> quads;
  int lineCount = 0;
  float width = 0;  // the widest line, line units; the block is lineCount high

  struct Line {
    size_t firstQuad = 0;
    float width = 0;
  };
  std::vector<Line> lines;  // working storage, kept to spare allocations
};

// How far italics lean: x moves by this much per line unit of height above the baseline.
inline constexpr float kItalicLean = 0.2f;

// Lays out the runs ('\n' breaks a line; a tab reads as a space; '\r' is dropped). `out` is
// refilled; its storage is reused.
void LayOutLabel(std::span<const TextRun> runs, const GlyphSource& font, LabelLayout& out);

// The next code point of UTF-8 text at `at`, which moves past it; a malformed sequence
// reads as U+FFFD and moves one byte.
char32_t NextCodePoint(std::string_view text, size_t& at);

}  // namespace dz::desktop
