/*
 * Eases the banner's position from its age, and inverts that ease to find a head start.
 */
#include "hud/notice_slide.h"

#include <algorithm>
#include <cmath>

namespace dz {
namespace {

float EaseOutCubic(float u) {
  const float v = 1 - std::clamp(u, 0.0f, 1.0f);
  return 1 - v * v * v;
}

}  // namespace

float NoticeShownShare(float age, float showSeconds, float headStart) {
  if (age < 0 || age >= showSeconds) return 0;
  const float in = EaseOutCubic((age + headStart) / kNoticeSlideSeconds);
  // The smaller share wins: with 3 seconds in all, age 2.875 gives out = 0.875 while in is 1.
  const float out = EaseOutCubic((showSeconds - age) / kNoticeSlideSeconds);
  return std::min(in, out);
}

float NoticeHeadStartForShare(float shownShare) {
  const float share = std::clamp(shownShare, 0.0f, 1.0f);
  // The inverse of the ease: 1 - (1 - u)^3 = share.
  const float u = 1 - std::cbrt(1 - share);
  return u * kNoticeSlideSeconds;
}

}  // namespace dz
