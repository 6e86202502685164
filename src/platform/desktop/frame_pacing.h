// Frame pacing: how the window front end honours the frame rate and vertical sync the game
// asks for (Application::targetFrameRate, QualitySettings::vSyncCount in time.h), as phones
// and desktop engines do:
//
//   vSyncCount 1..4   each swap waits for that many display refreshes; the target frame
//                     rate is ignored. When the driver refuses, frames are spaced by the
//                     same number of refreshes instead.
//   vSyncCount 0      no wait in the swap; frames are spaced 1 / targetFrameRate apart, or
//                     by the display's refresh rate when the game leaves the target at -1
//                     (the platform's default), 60 Hz when that is unknown.
#pragma once

namespace dz::desktop {

inline constexpr int kMaxSwapInterval = 4;
inline constexpr int kDefaultRefreshHz = 60;
inline constexpr int kMaxTargetFrameRate = 1000;

struct FramePacing {
  int swapInterval = 0;        // display refreshes each swap waits for
  double minFrameSeconds = 0;  // frames start at least this far apart; 0: no wait
  friend bool operator==(const FramePacing&, const FramePacing&) = default;
};

// `isSwapIntervalRefused`: the driver would not take the interval vSyncCount asks for.
FramePacing PaceFrames(int targetFrameRate, int vSyncCount, int displayRefreshHz,
                       bool isSwapIntervalRefused = false);

}  // namespace dz::desktop
