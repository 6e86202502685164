// The component that plays clips at its object.
//
// Clock: playback runs on the engine's unscaled (real) frame time, so music goes on while the
// game is paused by its time scale. A source's position advances in its Update by the frame's
// unscaled delta, except in the frame in which the sound started, and not at all while the
// listener is paused. The state a source reports (isPlaying, time, voices) is this model's,
// the same whichever backend plays; a backend only renders it.
//
// Everything here is used from the main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

// Plays clips at its object. Fields a scene may set: clip, loop, volume, playOnAwake.
class AudioSource : public Component {
 public:
  AudioClipRef clip;        // the main clip, read by Play
  bool loop = false;        // read by Play: a looping main clip plays until stopped
  float volume = 1;         // 0..1 (clamped), read when a sound starts
  bool playOnAwake = true;  // Play each time the source becomes active and enabled

  // Plays `clip` from its start, replacing the main sound (and un-pausing). Without a clip
  // nothing happens. Valid while active and enabled; otherwise logs a warning.
  void Play();
  // Plays `oneShot` once at volume × volumeScale, overlapping whatever plays; `clip` is not
  // changed. A missing clip or an inactive source logs a warning and plays nothing.
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
  // Ends every sound of this source, one-shots included; time() returns to 0.
  void Stop();
  // Holds the main sound where it is; one-shots go on. No effect unless it plays.
  void Pause();
  // Continues a held main sound from where it was held.
  void UnPause();

  // True from Play until Stop, or until a non-looping main clip has run its length; false
  // while held by Pause.
  bool isPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return playing_ && paused_; }
  // Position in the main clip, seconds in [0, length); 0 when it does not play.
  float time() const { return static_cast<float>(position_); }
  // Sounds this source holds: the main sound (playing or held) plus one-shots still sounding.
  int voiceCount() const { return (playing_ ? 1 : 0) + static_cast<int>(oneShots_.size()); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  static void Fields(FieldList<AudioSource>& f) {
    f("clip", &AudioSource::clip)("loop", &AudioSource::loop)("volume", &AudioSource::volume)(
        "playOnAwake", &AudioSource::playOnAwake);
  }

 private:
  struct OneShot {
    double remaining = 0;  // seconds left
    int64_t startFrame = 0;
  };

  AudioSourceTag Tag() const { return {Id(), name()}; }
  bool CanPlay(std::string_view what) const;

  AudioClipRef playingClip_;  // the main clip as it was when Play started
  bool playingLoop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0;     // seconds into playingClip_
  int64_t holdFrame_ = -1;  // the main sound does not advance in this frame
  std::vector<OneShot> oneShots_;
  bool backendHasSounds_ = false;  // something was started since the last Stop
};

}  // namespace dz
