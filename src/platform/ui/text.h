// A text widget. The text keeps its colour and bold markup ("<color=#FF0000>", "<b>"):
// renderers draw it (ParseRichText), plain readers strip it (StripRichText, PlainText()).
// Texts never stop taps: a tap on a button's label reaches the button.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/ui/rich_text.h"

namespace dz {

class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  float fontSize = 24;  // points at the reference resolution (world-space: see WorldText)

  std::string PlainText() const { return StripRichText(text); }
  // The text's rich-text runs (ParseRichText of text and color), parsed again only when
  // either has changed since the last call. Valid until the next call or a change.
  std::span<const TextRun> Runs() const;
  // Counts the parses Runs() has made: a renderer that keeps work derived from the runs
  // (a layout) redoes it when this changes.
  int RunsVersion() const {
    Runs();
    return runsVersion_;
  }

  static void Fields(FieldList<Text>& f) {
    f("text", &Text::text)("color", &Text::color)("fontSize", &Text::fontSize);
  }

 private:
  // What the runs were parsed from; a cache, so it changes under const.
  mutable std::string parsedText_;
  mutable Color parsedColor_;
  mutable std::vector<TextRun> runs_;
  mutable int runsVersion_ = 0;  // 0: never parsed
};

}  // namespace dz
