// DoorSwing: a door leaf on its hinge that swings shut while `door` (the game's door, which
// the game shows while the base is locked and hides when it opens) is shown, and swings open
// when it is hidden. Put it on the hinge: the leaf hangs from it as a child. The leaf only
// shows the lock; the game's door keeps the collider that bars the way.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace dz {

class GameObject;

class DoorSwing : public Component {
 public:
  Ref<GameObject> door;
  float openDegrees = 100;  // about the hinge's up axis; negative swings the other way
  float degreesPerSecond = 220;

  float angle() const { return angle_; }

  void Start() override;
  void Update() override;

  static void Fields(FieldList<DoorSwing>& f) {
    f("door", &DoorSwing::door)("openDegrees", &DoorSwing::openDegrees)(
        "degreesPerSecond", &DoorSwing::degreesPerSecond);
  }

 private:
  float Wanted() const;
  void Apply();

  float angle_ = 0;
};

}  // namespace dz
