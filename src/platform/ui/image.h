// An image widget: a tinted picture, optionally filled partly (radial or bar fills).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace dz {

class Image : public Component {
 public:
  Color color = Color::white();
  std::string sprite;     // picture key in the content; empty draws a plain rectangle
  float fillAmount = 1;   // 0..1

  static void Fields(FieldList<Image>& f) {
    f("color", &Image::color)("sprite", &Image::sprite)("fillAmount", &Image::fillAmount);
  }
};

}  // namespace dz
