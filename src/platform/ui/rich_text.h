// Rich-text markup of the game's texts: "<b>…</b>", "<i>…</i>" and "<color=VALUE>…</color>",
// VALUE being "#RRGGBB", "#RRGGBBAA" or a colour name (black, blue, green, red, white,
// yellow, purple, orange, ...). Tag names and colour names are case-insensitive.
//
// Reading is forgiving, because labels are built from data at run time: a tag that is not
// one of these (or a colour that cannot be read) stays in the text literally; a closing tag
// without its opening one is dropped; an opening tag left open runs to the end of the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/math.h"

namespace dz {

// One stretch of text drawn the same way.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  bool italic = false;

  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The text without its markup, for tests, logs and plain renderers.
std::string StripRichText(std::string_view text);

// The runs a renderer draws, in order; baseColor is the widget's colour. Neighbouring
// stretches with the same style are merged and empty ones left out.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);
// The same into `out`, replacing what it held and reusing its storage.
void ParseRichText(std::string_view text, Color baseColor, std::vector<TextRun>& out);

// A markup colour value: "#RRGGBB", "#RRGGBBAA" or a known name; nullopt otherwise.
std::optional<Color> ParseRichTextColor(std::string_view value);

}  // namespace dz
