// A text widget. The text keeps its colour and bold markup ("<color=#FF0000>", "<b>"):
// renderers draw it, plain readers strip it.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace dz {

class Text : public Component {
 public:
  std::string text;
  Color color = Color::white();
  float fontSize = 24;  // points at the reference resolution

  static void Fields(FieldList<Text>& f) { f("text", &Text::text)("color", &Text::color)("fontSize", &Text::fontSize); }
};

}  // namespace dz
