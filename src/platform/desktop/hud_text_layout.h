// Laying out a HUD text: its rich-text runs (ui/rich_text.h) broken into lines that fit the
// text's rectangle, each piece keeping its run's colour and style. The widget model has no
// alignment, so the HUD renderer centres every line, and the block of lines, in the
// rectangle. Separate from the drawing so that it can be checked without a window.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rich_text.h"

namespace dz::desktop {

// The width of `text` drawn in the style, in the units of the layout (pixels).
using MeasureText = std::function<float(std::string_view text, bool bold, bool italic)>;

struct TextPiece {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;
  int line = 0;     // 0 for the first line
  float x = 0;      // from the line's left end
  float width = 0;  // as measured
};

struct TextLayout {
  std::vector<TextPiece> pieces;  // in reading order
  std::vector<float> lineWidths;  // one per line; a text with no pieces has none
};

// Breaks at spaces so that no line is wider than maxWidth; a word wider than that stands on
// a line of its own (drawn past the edges, as a phone's label overflows). "\n" starts a new
// line. The spaces where a line breaks are dropped. A word may change colour midway
// ("<color=red>12</color>$") and stays whole.
TextLayout LayOutText(std::span<const TextRun> runs, float maxWidth, const MeasureText& measure);

}  // namespace dz::desktop
