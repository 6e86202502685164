// WorldText: a text label placed in the world over its object (a DeduzIzo's stats, a slot's
// money, the door countdown). It is a Text, so game code holding a Ref<Text> writes it the
// same way. The label is drawn at the object's position plus `offset`; with faceCamera the
// renderer turns it so that its readable side faces the camera (the object's own rotation is
// left alone, so the label may sit on the DeduzIzo itself).
//
// So that a label stays readable wherever the camera goes, the renderer keeps each line to
// at most maxScreenLine of the screen's height (a label up close would otherwise fill the
// screen), fades it out closer than nearDistance and beyond farDistance, keeps it off the
// HUD's widgets, and draws it over its backing plate.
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
  float maxScreenLine = 0.04f;  // share of the screen's height one line may take at most
  float nearDistance = 1.2f;    // metres from the camera; closer, the label fades out
  float farDistance = 38;       // metres; beyond, the label fades out
  Color backingPlate{0.05f, 0.06f, 0.1f, 0.42f};  // drawn behind the text; alpha 0 for none

  WorldText() { fontSize = 1; }  // world units per line for world-space labels

  // Where the label is drawn, world units.
  Vec3 AnchorPosition() const;
  // The rotation the label is drawn with: with faceCamera, its forward points from the
  // camera to the label (so its front is read from the camera); otherwise, and when the label
  // sits at the camera's position, the object's rotation.
  Quat DrawRotation(const Camera& camera) const;

  static void Fields(FieldList<WorldText>& f) {
    f("text", &WorldText::text)("color", &WorldText::color)("fontSize", &WorldText::fontSize)(
        "offset", &WorldText::offset)("faceCamera", &WorldText::faceCamera)(
        "maxScreenLine", &WorldText::maxScreenLine)("nearDistance", &WorldText::nearDistance)(
        "farDistance", &WorldText::farDistance)("backingPlate", &WorldText::backingPlate);
  }
};

}  // namespace dz
