// SdlMixerAudioBackend: the audio-source facility's output through SDL2_mixer. Music loops on
// a source's main channel, one-shots overlap on channels of their own, and the listener's
// volume and pause apply to everything. The clips are synthesised by the game itself
// (clip_synth.h) when first played, never read from downloaded files.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

namespace dz::desktop {

class SdlMixerAudioBackend final : public AudioBackend {
 public:
  // Opens the audio device; nullptr, with the reason in `error`, when there is none (the
  // game then stays silent).
  static std::unique_ptr<SdlMixerAudioBackend> Open(std::string& error);
  ~SdlMixerAudioBackend() override;

  void Play(AudioSourceTag source, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(AudioSourceTag source, const AudioClip& clip, float volume) override;
  void Stop(AudioSourceTag source) override;
  void Pause(AudioSourceTag source) override;
  void Resume(AudioSourceTag source) override;
  void SetListenerVolume(float volume) override;
  void SetListenerPause(bool paused) override;

 private:
  SdlMixerAudioBackend() = default;
};

}  // namespace dz::desktop
