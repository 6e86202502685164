// The listener: master volume and pause over every source's output.
//
// Everything here is used from the main thread only.
#pragma once

namespace dz {

// The master controls. Process-wide; they survive scene changes and apply to every source.
class AudioListener {
 public:
  static float volume();
  // Clamped to [0, 1]; a value that is not a number counts as 0.
  static void set_volume(float volume);
  // While paused nothing is heard and no source's position advances; sources keep their
  // state (isPlaying stays true) and new sounds may be started, to be heard on un-pause.
  static bool pause();
  static void set_pause(bool paused);
};

// A volume as the listener and the sources use it: within [0, 1], and 0 for NaN.
float ClampVolume(float volume);

}  // namespace dz
