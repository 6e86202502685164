// Where the HUD's notice banner stands while it is up: it slides down into its place over
// kNoticeSlideSeconds, holds, and slides back up over the last kNoticeSlideSeconds of its
// time, so it never pops in or out.
#pragma once

namespace dz {

inline constexpr float kNoticeSlideSeconds = 0.25f;  // game time, as the banner's own time

// How far in the banner is, 0 (out of sight) .. 1 (in place), `age` seconds after it
// started showing for `showSeconds` in all. `headStart`: seconds of the slide in already
// done when it started (a notice during another starts where the banner stands).
float NoticeShownShare(float age, float showSeconds, float headStart = 0);

// The head start of a banner that comes back in from `shownShare`, as if it had slid that
// far already.
float NoticeHeadStartForShare(float shownShare);

}  // namespace dz
