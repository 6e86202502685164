// RivalColours: one character template serves every rival; each scene instance names its own
// shirt and cap colours here, and they are painted onto the model's parts at creation.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/render/renderer.h"

namespace dz {

class RivalColours : public Component {
 public:
  Ref<MeshRenderer> shirt;
  Color shirtColor = Color::white();
  Ref<MeshRenderer> cap;
  Color capColor = Color::white();

  void Awake() override {
    Paint(shirt, shirtColor);
    Paint(cap, capColor);
  }

  static void Fields(FieldList<RivalColours>& f) {
    f("shirt", &RivalColours::shirt)("shirtColor", &RivalColours::shirtColor)(
        "cap", &RivalColours::cap)("capColor", &RivalColours::capColor);
  }

 private:
  static void Paint(const Ref<MeshRenderer>& part, Color color) {
    MeshRenderer* r = part.get();
    if (r && !r->materials.empty()) r->materials[0].color = color;
  }
};

}  // namespace dz
