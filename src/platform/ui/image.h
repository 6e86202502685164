// An image widget: a tinted picture, optionally filled partly (bars and radial timers).
// The fill amount is always 0..1 (a Fraction: writing outside clamps).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/ui/fraction.h"

namespace dz {

// How a partly filled image is cut: a bar from the left (or, with fillOrigin 1, from the
// right), a bar from the bottom (fillOrigin 1: from the top), or a full turn starting at the
// bottom (fillOrigin 1 right, 2 top, 3 left).
enum class FillMethod { Horizontal, Vertical, Radial360 };

DZ_JSON_ENUM(FillMethod, {{FillMethod::Horizontal, "Horizontal"},
                          {FillMethod::Vertical, "Vertical"},
                          {FillMethod::Radial360, "Radial360"}})

class Image : public Component {
 public:
  Color color = Color::white();
  std::string sprite;          // picture key in the content; empty draws a plain rectangle
  Fraction fillAmount = 1.0f;  // 1 draws the whole picture
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;         // see FillMethod [Limit: 0..1 for bars, 0..3 radial]
  bool fillClockwise = true;  // radial fills only
  bool raycastTarget = true;  // the image stops taps from reaching what lies below it

  static void Fields(FieldList<Image>& f) {
    f("color", &Image::color)("sprite", &Image::sprite)("fillAmount", &Image::fillAmount)(
        "fillMethod", &Image::fillMethod)("fillOrigin", &Image::fillOrigin)(
        "fillClockwise", &Image::fillClockwise)("raycastTarget", &Image::raycastTarget);
  }
};

}  // namespace dz
