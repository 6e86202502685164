// BurstEffect: a one-shot burst of small shapes thrown out of an object each time it is
// shown, then falling and shrinking away: the coins of a collection, the confetti of a
// placement, a puff of smoke, sparks. The game only shows and hides the object (as it did
// its old stand-in shape); the particles are made as children on the first burst, drawn by
// the renderer like any other shape, and hidden once the burst is over. Game time, so a
// pause holds the burst where it is. With `playWhenShown` it also bursts each time that
// object is shown (the win screen, for the confetti over the table), staying in place itself.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/foundation/math.h"
#include "platform/render/renderer.h"

namespace dz {

class BurstEffect : public Component {
 public:
  int count = 12;
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 particleSize{0.15f, 0.15f, 0.15f};  // metres
  std::vector<Color> colors{Color::white()};  // particle i takes colour i modulo the list
  float speed = 3;      // m/s, the particles' mean throw
  float spread = 0.7f;  // 0 straight up .. 1 out to the horizon
  float gravity = 9;    // m/s², pulling the particles down
  float growth = 0;     // share of its size a particle gains per second (a puff swells)
  float spinDegreesPerSecond = 360;
  float lifetime = 1;   // seconds
  bool loop = false;    // start again when one burst ends, for as long as shown
  // The first showing plays nothing: for what the game shows once on setting it up (a bomb
  // being hidden under a chip) and again when it matters (the bomb revealed).
  bool skipFirstShow = false;
  Ref<GameObject> playWhenShown;

  float age() const { return age_; }
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void OnEnable() override;
  void Update() override;

  static void Fields(FieldList<BurstEffect>& f) {
    f("count", &BurstEffect::count)("shape", &BurstEffect::shape)(
        "particleSize", &BurstEffect::particleSize)("colors", &BurstEffect::colors)(
        "speed", &BurstEffect::speed)("spread", &BurstEffect::spread)(
        "gravity", &BurstEffect::gravity)("growth", &BurstEffect::growth)(
        "spinDegreesPerSecond", &BurstEffect::spinDegreesPerSecond)(
        "lifetime", &BurstEffect::lifetime)("loop", &BurstEffect::loop)(
        "skipFirstShow", &BurstEffect::skipFirstShow)("playWhenShown", &BurstEffect::playWhenShown);
  }

 private:
  void Begin();
  void MakeParticles();
  void Place();
  void ShowParticles(bool shown);

  std::vector<Ref<GameObject>> particles_;
  float age_ = 0;
  bool playing_ = false;
  bool shownBefore_ = false;
  bool cueShown_ = false;  // playWhenShown was shown at the last look
};

}  // namespace dz
