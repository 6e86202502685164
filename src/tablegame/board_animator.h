// BoardAnimator: tilts the player's board up towards the camera for trap making and lays it
// back down, as tweens on game time.
#pragma once

#include "platform/animation/tween.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class BoardAnimator : public Component {
 public:
  static constexpr float kPlaySeconds = 0.8f;
  static constexpr float kResetSeconds = 0.6f;

  Ref<Transform> boardTransform;
  Sequence animTween;
  // Poses in the board's local space: at rest, and shown to the player.
  Vec3 SS1_Pos{-0.076f, -0.004f, 0.182f};
  Vec3 SS1_Rot{-90, 0, 0};
  Vec3 SS2_Pos{-0.076f, 0.25f, 0.13f};
  Vec3 SS2_Rot{-163.402f, 0, 0};

  void DOAnim_Play();
  void DOAnim_Reset();

  static void Fields(FieldList<BoardAnimator>& f) {
    f("boardTransform", &BoardAnimator::boardTransform)("SS1_Pos", &BoardAnimator::SS1_Pos)(
        "SS1_Rot", &BoardAnimator::SS1_Rot)("SS2_Pos", &BoardAnimator::SS2_Pos)("SS2_Rot", &BoardAnimator::SS2_Rot);
  }

 private:
  void MoveTo(Vec3 position, Vec3 euler, float seconds, Ease ease);
};

}  // namespace dz
