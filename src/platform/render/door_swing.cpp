/*
 * Turns a hinge at a steady rate towards 0 while the door object is active, and towards
 * openDegrees when it is inactive or not set. Start jumps straight to the target; Update then
 * moves by frame time.
 */
#include "platform/render/door_swing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {

float DoorSwing::Wanted() const {
  const GameObject* shut = door.get();
  return shut && shut->activeSelf() ? 0.0f : openDegrees;
}

void DoorSwing::Apply() { transform().set_localEulerAngles({0, angle_, 0}); }

// The door starts as the scene left it, without a swing.
void DoorSwing::Start() {
  angle_ = Wanted();
  Apply();
}

void DoorSwing::Update() {
  const float wanted = Wanted();
  if (angle_ == wanted) return;
  const float step = std::abs(degreesPerSecond) * Time::deltaTime();
  // Stopping exactly at the target is what lets the equality test above end the work.
  angle_ = wanted > angle_ ? std::min(wanted, angle_ + step) : std::max(wanted, angle_ - step);
  Apply();
}

DZ_REGISTER_COMPONENT(DoorSwing);

}  // namespace dz
