/*
 * Both public calls hand a pose, a duration and an ease to MoveTo, which tweens local position and
 * rotation side by side.
 */
#include "tablegame/board_animator.h"

#include "platform/core/component_registry.h"
#include "platform/core/transform.h"

namespace dz {

void BoardAnimator::MoveTo(Vec3 position, Vec3 euler, float seconds, Ease ease) {
  Transform* board = boardTransform.get();
  if (!board) return;
  // The running sequence is killed first, or two tweens would pull the board to different poses.
  animTween.Kill();
  animTween = Tweens::NewSequence();
  animTween.Join(Tweens::MoveLocal(*board, position, seconds).SetEase(ease))
      .Join(Tweens::RotateLocal(*board, euler, seconds).SetEase(ease));
}

void BoardAnimator::DOAnim_Play() { MoveTo(SS2_Pos, SS2_Rot, kPlaySeconds, Ease::OutBack); }
void BoardAnimator::DOAnim_Reset() { MoveTo(SS1_Pos, SS1_Rot, kResetSeconds, Ease::InOutSine); }

DZ_REGISTER_COMPONENT(BoardAnimator);

}  // namespace dz
