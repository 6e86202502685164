/*
 * Keeps a per-source model of what is playing and sends the matching commands to the current
 * AudioBackend. Play and PlayOneShot record the sound first and then start it in the backend.
 * Update ages that record frame by frame, so a sound's end is worked out here and not asked of the
 * backend. Stop clears both sides, and disabling or destroying the source goes through it.
 */
#include "platform/audio/audio_source.h"

#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {

bool AudioSource::CanPlay(std::string_view what) const {
  if (isActiveAndEnabled() && !gameObject().IsDestroying()) return true;
  Log::Warning(
      fmt::format("AudioSource '{}': cannot {} while disabled or inactive.", name(), what));
  return false;
}

void AudioSource::Play() {
  if (!clip) return;  // a source without a clip is silent, as playOnAwake expects
  if (!CanPlay("play")) return;
  // Clip and loop flag are copied, so changing the fields mid-play has no effect until the next
  // Play.
  playingClip_ = clip;
  playingLoop_ = loop;
  playing_ = true;
  paused_ = false;
  position_ = 0;
  holdFrame_ = Time::S().frameCount;
  backendHasSounds_ = true;
  AudioBackend::Current().Play(Tag(), *playingClip_, ClampVolume(volume), playingLoop_);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning(fmt::format("AudioSource '{}': PlayOneShot was called without a clip.", name()));
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  oneShots_.push_back({oneShot->length, Time::S().frameCount});
  backendHasSounds_ = true;
  // The product is clamped, not each factor: volume 0.5 with scale 3 gives 1.5 and plays at 1.
  AudioBackend::Current().PlayOneShot(Tag(), *oneShot, ClampVolume(volume * volumeScale));
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
  playingClip_ = AudioClipRef();
  oneShots_.clear();
  // OnDisable and OnDestroy may both arrive here; the flag lets only the first reach the backend.
  if (!backendHasSounds_) return;
  backendHasSounds_ = false;
  AudioBackend::Current().Stop(Tag());
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  paused_ = true;
  AudioBackend::Current().Pause(Tag());
}

void AudioSource::UnPause() {
  if (!IsPaused()) return;
  paused_ = false;
  holdFrame_ = Time::S().frameCount;  // the rest of this frame was spent held
  AudioBackend::Current().Resume(Tag());
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// A sleeping or destroyed source leaves nothing sounding in the backend.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
  if (AudioListener::pause()) return;
  const double dt = Time::unscaledDeltaTime();
  const int64_t frame = Time::S().frameCount;

  if (playing_ && !paused_ && frame != holdFrame_) {
    position_ += dt;
    const double length = playingClip_->length;
    if (position_ >= length) {
      if (playingLoop_) {
        // Keeps the overshoot so the loop stays in time: at length 3, position 3.1 becomes 0.1.
        position_ = std::fmod(position_, length);
      } else {
        // The backend ends the sound on its own; only the model needs to know.
        playing_ = false;
        position_ = 0;
        playingClip_ = AudioClipRef();
      }
    }
  }

  for (OneShot& shot : oneShots_) {
    // Skips the starting frame, whose delta covers time before the sound began.
    if (shot.startFrame != frame) shot.remaining -= dt;
  }
  std::erase_if(oneShots_, [](const OneShot& shot) { return shot.remaining <= 0; });
}

DZ_REGISTER_COMPONENT(AudioSource);

}  // namespace dz
