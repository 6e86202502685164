// A text widget. The text keeps its colour and bold markup ("<color=#FF0000>", "<b>"):
// renderers draw it (ParseRichText), plain readers strip it (StripRichText, PlainText()).
// Texts never stop taps: a tap on a button's label reaches the button.
#pragma once

#include <string>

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

  static void Fields(FieldList<Text>& f) {
    f("text", &Text::text)("color", &Text::color)("fontSize", &Text::fontSize);
  }
};

}  // namespace dz
