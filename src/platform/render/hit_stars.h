// HitStars: the flash and the circling stars of a hit. One object in the scene watches every
// animator that has the `parameter` (the characters' "IsHit", true while a character reels
// from a blow and stays stunned): when it turns on, a flash bursts at the character's chest
// and stars circle over its head until it turns off. The stars come from a small pool made
// on first use; more characters hit at once than the pool holds go without.
#pragma once

#include <array>
#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/foundation/math.h"

namespace dz {

class Animator;
class BurstEffect;
class GameObject;

class HitStars : public Component {
 public:
  static constexpr int kPoolSize = 4;

  std::string parameter = "IsHit";
  int starCount = 5;
  float circleRadius = 0.45f;  // metres
  float height = 2.5f;         // metres above the character's feet
  float flashHeight = 1.2f;    // metres
  float turnsPerSecond = 0.8f;
  Color starColor{1, 0.85f, 0.2f, 1};
  Color flashColor{1, 1, 0.85f, 1};

  // The characters being shown as hit now.
  int shownCount() const;

  void Update() override;

  static void Fields(FieldList<HitStars>& f) {
    f("parameter", &HitStars::parameter)("starCount", &HitStars::starCount)(
        "circleRadius", &HitStars::circleRadius)("height", &HitStars::height)(
        "flashHeight", &HitStars::flashHeight)("turnsPerSecond", &HitStars::turnsPerSecond)(
        "starColor", &HitStars::starColor)("flashColor", &HitStars::flashColor);
  }

 private:
  struct Shown {
    Ref<Animator> character;
    Ref<GameObject> stars;
    Ref<GameObject> flash;
  };
  void MakePool();
  Shown* Find(const Animator& character);
  Shown* Free();

  std::array<Shown, kPoolSize> pool_;
  bool made_ = false;
  float time_ = 0;
};

}  // namespace dz
