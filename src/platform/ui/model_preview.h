// ModelPreview: a UI widget that shows a model in its RectTransform's rectangle, rendered on
// its own into a small texture (the window's renderer does it; desktop/render/model_previews.h)
// and drawn by the HUD renderer at the widget's place in the drawing order. The model is
// named, not held: a template, or an object inside one ("Table3x3/Tables/Wood"). The
// renderer draws a copy of its looks only, which takes no part in the world: nothing of it
// is seen by the world's camera, collides, or runs game code. A headless run draws nothing.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"

namespace dz {

class ModelPreview : public Component {
 public:
  std::string model;         // "Template" or "Template/Path/To/Child"; empty shows nothing
  float turnSpeed = 0;       // degrees per second about the model's up; 0 keeps it still
  bool silhouette = false;   // drawn dark and unlit (a locked item)
  bool renderOnce = false;   // a portrait: rendered once and kept, not every frame
  Vec3 viewDirection{0.45f, -0.3f, -1};  // the way the preview's camera looks (any length)
  // How much closer than "framed whole" the picture shows the model (its middle part,
  // rendered larger so that it stays sharp); a small model's frame is mostly margin.
  float zoom = 1;  // [Limit: >= 1]

  float ShownZoom() const { return zoom > 1 ? zoom : 1; }

  static void Fields(FieldList<ModelPreview>& f) {
    f("model", &ModelPreview::model)("turnSpeed", &ModelPreview::turnSpeed)(
        "silhouette", &ModelPreview::silhouette)("renderOnce", &ModelPreview::renderOnce)(
        "viewDirection", &ModelPreview::viewDirection)("zoom", &ModelPreview::zoom);
  }
};

}  // namespace dz
