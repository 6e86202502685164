/*
 * Keeps the master volume and pause outside the backend, so that a newly installed backend can be
 * given the same values. The setters store a change first, then pass it to the current backend.
 */
#include "platform/audio/audio_listener.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"

namespace dz {
namespace {

struct ListenerState {
  float volume = 1;
  bool paused = false;
};

ListenerState& Listener() {
  static ListenerState state;
  return state;
}

}  // namespace

float ClampVolume(float volume) {
  if (!(volume >= 0)) return 0;  // NaN lands here too
  return std::min(volume, 1.0f);
}

float AudioListener::volume() { return Listener().volume; }

void AudioListener::set_volume(float volume) {
  const float clamped = ClampVolume(volume);
  // Repeats are not forwarded: at volume 1, setting 1.5 clamps to 1 and sends nothing.
  if (clamped == Listener().volume) return;
  Listener().volume = clamped;
  AudioBackend::Current().SetListenerVolume(clamped);
}

bool AudioListener::pause() { return Listener().paused; }

void AudioListener::set_pause(bool paused) {
  if (paused == Listener().paused) return;
  Listener().paused = paused;
  AudioBackend::Current().SetListenerPause(paused);
}

}  // namespace dz
