/*
 * Holds the process's one installed backend and implements the silent one as an event log. Each
 * silent call goes through Record, which stamps the source, frame and unscaled time; Play,
 * PlayOneShot and SetListenerVolume then fill in the fields particular to them. SetCurrent reads
 * the listener's state to bring a new backend up to date before it takes over.
 */
#include "platform/audio/audio_backend.h"

#include "platform/audio/audio_listener.h"
#include "platform/core/time.h"

namespace dz {
namespace {

// Returns the owning pointer by reference so that SetCurrent can swap it; SetCurrent replaces null
// first, so Current can always dereference it.
std::unique_ptr<AudioBackend>& InstalledBackend() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
  return backend;
}

}  // namespace

AudioBackend& AudioBackend::Current() { return *InstalledBackend(); }

std::unique_ptr<AudioBackend> AudioBackend::SetCurrent(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  // A silent backend records these two calls, so a fresh one starts its log with two listener
  // events.
  backend->SetListenerVolume(AudioListener::volume());
  backend->SetListenerPause(AudioListener::pause());
  std::swap(backend, InstalledBackend());
  return backend;
}

const char* AudioEventKindName(AudioEventKind kind) {
  switch (kind) {
    case AudioEventKind::Play:
      return "Play";
    case AudioEventKind::Stop:
      return "Stop";
    case AudioEventKind::Pause:
      return "Pause";
    case AudioEventKind::Resume:
      return "Resume";
    case AudioEventKind::ListenerVolume:
      return "ListenerVolume";
    case AudioEventKind::ListenerPause:
      return "ListenerPause";
    case AudioEventKind::ListenerUnpause:
      return "ListenerUnpause";
  }
  return "?";
}

AudioEvent& SilentAudioBackend::Record(AudioEventKind kind, AudioSourceTag source) {
  // At 4096 events the first 2048 are erased and the new one makes 2049, so the shift is paid once
  // per 2048 calls. The returned reference holds only until the next Record or Clear.
  if (events_.size() >= kMaxEvents) {
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(kMaxEvents / 2));
  }
  AudioEvent& e = events_.emplace_back();
  e.kind = kind;
  e.sourceId = source.id;
  e.source = std::string(source.name);
  e.frame = Time::S().frameCount;
  e.time = Time::S().unscaledTime;
  return e;
}

void SilentAudioBackend::Play(AudioSourceTag source, const AudioClip& clip, float volume,
                              bool loop) {
  AudioEvent& e = Record(AudioEventKind::Play, source);
  e.clip = clip.name;
  e.volume = volume;
  e.loop = loop;
}

void SilentAudioBackend::PlayOneShot(AudioSourceTag source, const AudioClip& clip, float volume) {
  AudioEvent& e = Record(AudioEventKind::Play, source);
  e.clip = clip.name;
  e.volume = volume;
  e.oneShot = true;
}

void SilentAudioBackend::Stop(AudioSourceTag source) { Record(AudioEventKind::Stop, source); }
void SilentAudioBackend::Pause(AudioSourceTag source) { Record(AudioEventKind::Pause, source); }
void SilentAudioBackend::Resume(AudioSourceTag source) { Record(AudioEventKind::Resume, source); }

void SilentAudioBackend::SetListenerVolume(float volume) {
  Record(AudioEventKind::ListenerVolume, {}).volume = volume;
}

void SilentAudioBackend::SetListenerPause(bool paused) {
  Record(paused ? AudioEventKind::ListenerPause : AudioEventKind::ListenerUnpause, {});
}

}  // namespace dz
