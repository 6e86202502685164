#include "platform/desktop/audio/sdl_mixer_backend.h"

namespace dz::desktop {

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string& error) {
  error = "sound output is not built yet";
  return nullptr;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() = default;

void SdlMixerAudioBackend::Play(AudioSourceTag, const AudioClip&, float, bool) {}
void SdlMixerAudioBackend::PlayOneShot(AudioSourceTag, const AudioClip&, float) {}
void SdlMixerAudioBackend::Stop(AudioSourceTag) {}
void SdlMixerAudioBackend::Pause(AudioSourceTag) {}
void SdlMixerAudioBackend::Resume(AudioSourceTag) {}
void SdlMixerAudioBackend::SetListenerVolume(float) {}
void SdlMixerAudioBackend::SetListenerPause(bool) {}

}  // namespace dz::desktop
