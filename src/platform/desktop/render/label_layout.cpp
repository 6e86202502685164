/*
 * Turns text runs into positioned glyph quads in two passes. The first decodes UTF-8 and sets
 * quads along a pen whose baseline is y = 0, noting where each line's quads begin and how far its
 * pen went. The second needs those finished widths and the line count, and shifts each line's
 * quads into the centred block.
 */
#include "platform/desktop/render/label_layout.h"

#include <algorithm>

namespace dz::desktop {

char32_t NextCodePoint(std::string_view text, size_t& at) {
  constexpr char32_t kReplacement = 0xFFFD;
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  size_t length = 0;
  char32_t cp = 0;
  // C0 and C1 are refused since they could only encode values below 0x80, and leads above F4 since
  // they would pass U+10FFFF. Example: C3 A9 starts with cp = 3, then (3 << 6) | 0x29 gives
  // U+00E9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07u;
  } else {
    ++at;  // a stray continuation byte or an impossible lead
    return kReplacement;
  }
  if (at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    // Only the lead is skipped, so a good character that follows a cut-off sequence is still read.
    if ((next & 0xC0u) != 0x80u) {
      ++at;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3Fu);
  }
  at += length;
  return cp;
}

void LayOutLabel(std::span<const TextRun> runs, const GlyphSource& font, LabelLayout& out) {
  out.quads.clear();
  out.lines.clear();
  out.lines.push_back({});
  float pen = 0;
  for (const TextRun& run : runs) {
    for (size_t at = 0; at < run.text.size();) {
      char32_t cp = NextCodePoint(run.text, at);
      if (cp == U'\r') continue;
      if (cp == U'\n') {
        out.lines.back().width = pen;
        // An empty line shares its firstQuad with the next line, so its quad range is empty, yet
        // it still takes up one unit of height.
        out.lines.push_back({out.quads.size(), 0});
        pen = 0;
        continue;
      }
      if (cp == U'\t') cp = U' ';
      const LabelGlyphMetrics& g = font.Glyph(cp, run.bold);
      if (g.visible) {
        const float lean = run.italic ? kItalicLean : 0;
        LabelQuad q;
        // The lean follows each corner's own height, so parts below the baseline move left; the
        // advance is unaffected.
        q.corners = {Vec2{pen + g.x0 + lean * g.y0, g.y0}, Vec2{pen + g.x1 + lean * g.y0, g.y0},
                     Vec2{pen + g.x1 + lean * g.y1, g.y1}, Vec2{pen + g.x0 + lean * g.y1, g.y1}};
        q.u0 = g.u0;
        q.v0 = g.v0;
        q.u1 = g.u1;
        q.v1 = g.v1;
        q.color = run.color;
        out.quads.push_back(q);
      }
      pen += g.advance;
    }
  }
  out.lines.back().width = pen;

  // Each line centred, the block centred: line i's baseline sits `ascent` below its top.
  out.lineCount = static_cast<int>(out.lines.size());
  out.width = 0;
  const float top = static_cast<float>(out.lineCount) * 0.5f;
  for (size_t i = 0; i < out.lines.size(); ++i) {
    const LabelLayout::Line& line = out.lines[i];
    const size_t end = i + 1 < out.lines.size() ? out.lines[i + 1].firstQuad : out.quads.size();
    // With two lines and an ascent of 0.8, top is 1 and the baselines land at 0.2 and -0.8.
    const Vec2 shift{-line.width * 0.5f, top - static_cast<float>(i) - font.ascent()};
    for (size_t q = line.firstQuad; q < end; ++q) {
      for (Vec2& corner : out.quads[q].corners) corner = corner + shift;
    }
    out.width = std::max(out.width, line.width);
  }
}

}  // namespace dz::desktop
