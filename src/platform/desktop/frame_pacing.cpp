/*
 * Turns the game's frame settings and the display's rate into either a swap interval or a minimum
 * frame time, leaving the other zero.
 */
#include "platform/desktop/frame_pacing.h"

#include <algorithm>

namespace dz::desktop {

FramePacing PaceFrames(int targetFrameRate, int vSyncCount, int displayRefreshHz,
                       bool isSwapIntervalRefused) {
  const int refreshHz = displayRefreshHz > 0 ? displayRefreshHz : kDefaultRefreshHz;
  if (vSyncCount > 0) {
    const int interval = std::min(vSyncCount, kMaxSwapInterval);
    // Refused with vSyncCount 2 at 60 Hz, frames start 2/60 s apart.
    if (isSwapIntervalRefused) return FramePacing{0, static_cast<double>(interval) / refreshHz};
    return FramePacing{interval, 0};
  }
  const int fps = targetFrameRate > 0 ? std::min(targetFrameRate, kMaxTargetFrameRate) : refreshHz;
  return FramePacing{0, 1.0 / fps};
}

}  // namespace dz::desktop
