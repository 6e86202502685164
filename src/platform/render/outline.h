// Outline: a highlight drawn around an object's meshes (the renderer draws it; this is the
// model). It shows while the component is enabled and its object active.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"

namespace dz {

class Outline : public Component {
 public:
  Color OutlineColor = Color::white();
  float OutlineWidth = 2;  // screen pixels [Limit: 0..10]; 0 draws nothing

  // True when the renderer should draw it now.
  bool IsShown() const { return isActiveAndEnabled() && OutlineWidth > 0 && OutlineColor.a > 0; }

  static void Fields(FieldList<Outline>& f) {
    f("OutlineColor", &Outline::OutlineColor)("OutlineWidth", &Outline::OutlineWidth);
  }
};

}  // namespace dz
