// WorldText: a text label placed in the world over its object (a DeduzIzo's stats, a slot's
// money, the door countdown). It is a Text, so game code holding a Ref<Text> writes it the
// same way. The label is drawn at the object's position plus `offset`; with faceCamera the
// renderer turns it so that its readable side faces the camera (the object's own rotation is
// left alone, so the label may sit on the DeduzIzo itself).
#pragma once

#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/ui/text.h"

namespace dz {

class Camera;

class WorldText : public Text {
 public:
  Vec3 offset;  // world units from the object's position
  bool faceCamera = true;

  WorldText() { fontSize = 1; }  // world units per line for world-space labels

  // Where the label is drawn, world units.
  Vec3 AnchorPosition() const;
  // The rotation the label is drawn with: with faceCamera, its forward points from the
  // camera to the label (so its front is read from the camera); otherwise, and when the label
  // sits at the camera's position, the object's rotation.
  Quat DrawRotation(const Camera& camera) const;

  static void Fields(FieldList<WorldText>& f) {
    f("text", &WorldText::text)("color", &WorldText::color)("fontSize", &WorldText::fontSize)(
        "offset", &WorldText::offset)("faceCamera", &WorldText::faceCamera);
  }
};

}  // namespace dz
