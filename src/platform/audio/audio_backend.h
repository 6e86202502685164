// The seam between the audio model and a sound device, and the silent backend that records
// what would sound (tests and headless runs). A desktop backend lives in desktop/audio/.
//
// Everything here is used from the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/object.h"

namespace dz {

// Who plays, as a backend sees it. The name is valid during the call only.
struct AudioSourceTag {
  ObjectId id;            // stable and never reused: key the source's sounds by it
  std::string_view name;  // the source's object name, for logs and records
};

// A sound device. A source has at most one main sound (Play replaces it) and any number of
// one-shots. The clip reference is valid during the call only: copy what must be kept.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Starts the source's main sound from its start, replacing (and un-pausing) any previous.
  // volume is the source's, 0..1, before the listener's.
  virtual void Play(AudioSourceTag source, const AudioClip& clip, float volume, bool loop) = 0;
  // Starts one more sound on the source, overlapping what it plays.
  virtual void PlayOneShot(AudioSourceTag source, const AudioClip& clip, float volume) = 0;
  // Silences every sound of the source, one-shots included.
  virtual void Stop(AudioSourceTag source) = 0;
  // Holds and continues the source's main sound; one-shots are not held.
  virtual void Pause(AudioSourceTag source) = 0;
  virtual void Resume(AudioSourceTag source) = 0;
  // Master controls over all output (AudioListener).
  virtual void SetListenerVolume(float volume) = 0;
  virtual void SetListenerPause(bool paused) = 0;

  // The installed backend; a SilentAudioBackend until one is installed.
  static AudioBackend& Current();
  // Installs `backend` (nullptr: a fresh silent one), tells it the listener's volume and
  // pause, and hands back the previous backend. Sounds started on the previous one are the
  // previous one's to end.
  static std::unique_ptr<AudioBackend> SetCurrent(std::unique_ptr<AudioBackend> backend);
};

enum class AudioEventKind {
  Play,
  Stop,
  Pause,
  Resume,
  ListenerVolume,
  ListenerPause,
  ListenerUnpause
};

const char* AudioEventKindName(AudioEventKind kind);  // "Play", "Stop", ...

// One call a backend received.
struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  ObjectId sourceId;     // none for listener events
  std::string source;    // the source's object name; "" for listener events
  std::string clip;      // Play only
  bool oneShot = false;  // Play only
  bool loop = false;     // Play only
  float volume = 0;      // Play: the source's volume × scale; ListenerVolume: the master
  int64_t frame = 0;     // the engine's frame count at the call
  double time = 0;       // unscaled seconds at the call
};

// Plays nothing and records every call, so tests and headless runs can see what would sound.
class SilentAudioBackend final : public AudioBackend {
 public:
  // A long headless run keeps at most this many events: the oldest half goes beyond it.
  static constexpr size_t kMaxEvents = 4096;

  void Play(AudioSourceTag source, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(AudioSourceTag source, const AudioClip& clip, float volume) override;
  void Stop(AudioSourceTag source) override;
  void Pause(AudioSourceTag source) override;
  void Resume(AudioSourceTag source) override;
  void SetListenerVolume(float volume) override;
  void SetListenerPause(bool paused) override;

  const std::vector<AudioEvent>& events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  AudioEvent& Record(AudioEventKind kind, AudioSourceTag source);
  std::vector<AudioEvent> events_;
};

}  // namespace dz
