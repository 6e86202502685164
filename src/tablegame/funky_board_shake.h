// FunkyBoardShake: a short camera shake that fades out, on a virtual camera's noise.
#pragma once

#include "platform/camera/camera_rig.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"

namespace dz {

class FunkyBoardShake : public Component {
 public:
  static constexpr float kMinFrequencyGain = 1.6f;
  static constexpr float kMaxFrequencyGain = 2.1f;

  Ref<VirtualCamera> vcam;
  Ref<CameraNoise> noise;  // on vcam's object, looked up at creation

  void Awake() override;
  // Shakes at `intensity`, falling to nothing over `duration` seconds of game time; a new
  // shake replaces the running one.
  void MicroShake(float intensity, float duration);

  static void Fields(FieldList<FunkyBoardShake>& f) { f("vcam", &FunkyBoardShake::vcam); }

 private:
  Routine ShakeRoutine(float intensity, float duration);
};

}  // namespace dz
