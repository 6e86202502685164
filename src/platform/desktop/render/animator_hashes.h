// The animator parameters the game sets and the renderer poses characters from, hashed once.
#pragma once

#include "platform/animation/animator.h"

namespace dz::desktop::animator_hashes {

inline const int kIsMove = Animator::StringToHash("IsMove");
inline const int kIsJump = Animator::StringToHash("IsJump");
inline const int kIsAttack = Animator::StringToHash("IsAttack2");
inline const int kBlendAttack = Animator::StringToHash("Blend_Attack_ID");  // a rival's swing
inline const int kIsHit = Animator::StringToHash("IsHit");
inline const int kBlendIdle = Animator::StringToHash("Blend_Idle_ID");
inline const int kBlendMove = Animator::StringToHash("Blend_Move_ID");

}  // namespace dz::desktop::animator_hashes
