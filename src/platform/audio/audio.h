// Audio: clips named in content, sources that play them, the listener's master controls, and
// the backend seam that turns playback into sound.
//
//   AudioClip, AudioClipRef   a clip asset and the cheap handle components hold
//   AudioClips                the clip library read from content/audio/clips.json
//   AudioBackend              what a sound device implements; SilentAudioBackend records
//   AudioListener             master volume and pause for all output
//   AudioSource               the component that plays clips
//   AudioRecording            a test helper that records the events of its lifetime
//
// Clock: playback runs on the engine's unscaled (real) frame time, so music goes on while the
// game is paused by its time scale. A source's position advances in its Update by the frame's
// unscaled delta, except in the frame in which the sound started, and not at all while the
// listener is paused. The state a source reports (isPlaying, time, voices) is this model's,
// the same whichever backend plays; a backend only renders it.
//
// Everything here is used from the main thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace dz {

struct AudioClip {
  std::string name;         // unique in the library; scene files name clips by it
  std::string kind;         // the synthesiser's recipe ("coin", "music_a", ...)
  float length = 0;         // seconds, > 0
  nlohmann::json settings;  // the entry's other keys, for the synthesiser; an object or null
};

// A shared, read-only handle to a clip; empty means "no clip". Copies are cheap and keep the
// clip alive even if the library is reloaded.
class AudioClipRef {
 public:
  AudioClipRef() = default;
  explicit AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

  const AudioClip* get() const { return clip_.get(); }
  // Valid only when not empty.
  const AudioClip* operator->() const { return clip_.get(); }
  const AudioClip& operator*() const { return *clip_; }
  explicit operator bool() const { return clip_ != nullptr; }
  // The clip's name, or "" when empty.
  const std::string& name() const;

  // Same clip object (a reloaded library makes new objects).
  friend bool operator==(const AudioClipRef& a, const AudioClipRef& b) {
    return a.clip_ == b.clip_;
  }

 private:
  std::shared_ptr<const AudioClip> clip_;
};

// Scene files write a clip as its library name ("CollectSFX": "coin") or null for none.
// As nlohmann's readers do, from_json throws (std::invalid_argument) on a name the library
// does not hold or a value that is not a string; the field reader turns that into a read
// error. Code that wants no exception uses AudioClips::Find.
void from_json(const nlohmann::json& j, AudioClipRef& clip);
void to_json(nlohmann::json& j, const AudioClipRef& clip);

// The process-wide clip library. The file reads:
//   { "clips": [ { "name": "coin", "kind": "coin", "length": 0.35 }, ... ] }
// with unique non-empty names, a non-empty kind and a length in seconds > 0; other keys of
// an entry are kept in AudioClip::settings.
class AudioClips {
 public:
  // Replaces the library with the file's clips. On a missing file, bad JSON or any invalid
  // entry logs one error line naming the file and the entry, keeps the previous library and
  // returns false.
  static bool Load(const std::filesystem::path& file);
  // Adds one clip (tests, generated clips), replacing a clip of the same name. An invalid
  // clip logs an error and returns an empty handle.
  static AudioClipRef Add(AudioClip clip);
  // Empty when the library has no clip of that name.
  static AudioClipRef Find(std::string_view name);
  static int Count();
  static void Clear();
};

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

// Installs a fresh SilentAudioBackend while it lives and puts the previous backend and the
// listener's settings back afterwards. Tests read what was played through it.
class AudioRecording {
 public:
  AudioRecording();
  ~AudioRecording();
  AudioRecording(const AudioRecording&) = delete;
  AudioRecording& operator=(const AudioRecording&) = delete;

  const std::vector<AudioEvent>& Events() const { return backend_->events(); }
  int Count(AudioEventKind kind) const;
  // The clip names of Play events (main and one-shot) in order.
  std::vector<std::string> PlayedClips() const;
  void Clear() { backend_->Clear(); }

 private:
  // Owned as the current backend while this recording lives; installing another backend
  // meanwhile is not supported.
  SilentAudioBackend* backend_;
  std::unique_ptr<AudioBackend> previous_;
  float previousVolume_;
  bool previousPause_;
};

}  // namespace dz
