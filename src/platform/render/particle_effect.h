// ParticleEffect: a looping idle effect on an object. It plays on game time while not paused,
// turning and pulsing the object's scale so that the renderer shows it alive; Pause holds it
// where it is and Play carries on from there.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class ParticleEffect : public Component {
 public:
  float spinDegreesPerSecond = 90;
  float pulse = 0.15f;        // share of the scale added at the top of a pulse
  float pulsesPerSecond = 1;

  void Play() { paused_ = false; }
  void Pause() { paused_ = true; }
  bool isPaused() const { return paused_; }
  float time() const { return time_; }

  void Awake() override;
  void Update() override;

  static void Fields(FieldList<ParticleEffect>& f) {
    f("spinDegreesPerSecond", &ParticleEffect::spinDegreesPerSecond)("pulse", &ParticleEffect::pulse)(
        "pulsesPerSecond", &ParticleEffect::pulsesPerSecond);
  }

 private:
  bool paused_ = false;
  float time_ = 0;
  Vec3 baseScale_{1, 1, 1};
};

}  // namespace dz
