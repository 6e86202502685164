/*
 * Keeps the clip library, the listener settings and the installed backend, and models what each
 * AudioSource is playing. A source updates its own state first and then tells the current backend;
 * Update advances that state by unscaled time and does not ask the backend when a sound is over.
 * Library, listener and backend are statics shared by the whole program, which is why a newly
 * installed backend is handed the listener settings. The silent backend records calls as events,
 * and AudioRecording installs one for its own lifetime, then puts the earlier backend and settings
 * back.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/content/json.h"
#include "platform/foundation/log.h"
#include "platform/core/time.h"

namespace dz {
namespace {

using ClipMap = std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>;

ClipMap& Library() {
  static ClipMap clips;
  return clips;
}

// AudioClipRef::name returns a reference, so a ref without a clip needs a string that outlives the
// call.
const std::string kNoName;

// Why the clip cannot be used, or nullopt when it can.
std::optional<std::string> ClipProblem(const AudioClip& clip) {
  if (clip.name.empty()) return "a clip needs a non-empty \"name\"";
  if (clip.kind.empty()) return "a clip needs a non-empty \"kind\"";
  // AudioSource::Update relies on this: fmod by a zero length gives NaN, and a sound of infinite
  // length would not end.
  if (!std::isfinite(clip.length) || clip.length <= 0) {
    return "\"length\" must be a number of seconds > 0";
  }
  return std::nullopt;
}

// Reads one entry of the clips file; on failure `problem` says why.
std::optional<AudioClip> ReadClipEntry(const nlohmann::json& entry, std::string& problem) {
  if (!entry.is_object()) {
    problem = "an entry must be a JSON object";
    return std::nullopt;
  }
  AudioClip clip;
  const auto name = entry.find("name");
  const auto kind = entry.find("kind");
  const auto length = entry.find("length");
  // A field that is missing or of the wrong type keeps its default, and ClipProblem below judges
  // the result.
  if (name != entry.end() && name->is_string()) clip.name = name->get<std::string>();
  if (kind != entry.end() && kind->is_string()) clip.kind = kind->get<std::string>();
  if (length != entry.end() && length->is_number()) clip.length = length->get<float>();
  if (auto why = ClipProblem(clip)) {
    problem = *why;
    return std::nullopt;
  }
  // What remains of the entry after the three known keys are taken out is kept with the clip.
  clip.settings = entry;
  clip.settings.erase("name");
  clip.settings.erase("kind");
  clip.settings.erase("length");
  return clip;
}

float ClampVolume(float volume) {
  if (!(volume >= 0)) return 0;  // NaN lands here too
  return std::min(volume, 1.0f);
}

struct ListenerState {
  float volume = 1;
  bool paused = false;
};

ListenerState& Listener() {
  static ListenerState state;
  return state;
}

// Starts with a silent backend, and SetCurrent replaces null with one, so Current can dereference
// this without a check.
std::unique_ptr<AudioBackend>& InstalledBackend() {
  static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
  return backend;
}

}  // namespace

const std::string& AudioClipRef::name() const { return clip_ ? clip_->name : kNoName; }

// Looks the name up in the library at once, so clips must be loaded before any data that names
// them. When it throws, clip keeps its old value.
void from_json(const nlohmann::json& j, AudioClipRef& clip) {
  if (j.is_null()) {
    clip = AudioClipRef();
    return;
  }
  if (!j.is_string()) throw std::invalid_argument("an audio clip is written as its name or null");
  const std::string& name = j.get_ref<const std::string&>();
  AudioClipRef found = AudioClips::Find(name);
  if (!found) throw std::invalid_argument(fmt::format("unknown audio clip '{}'", name));
  clip = std::move(found);
}

void to_json(nlohmann::json& j, const AudioClipRef& clip) {
  if (clip) {
    j = clip.name();
  } else {
    j = nullptr;
  }
}

// Replaces the whole library, including clips put in by Add. Entries are gathered in a local map
// first, so one bad entry fails the load and leaves the old library as it was.
bool AudioClips::Load(const std::filesystem::path& file) {
  const std::optional<nlohmann::json> root = ReadJsonFile(file);
  if (!root) return false;  // ReadJsonFile logged why
  const auto fail = [&file](std::string_view why) {
    Log::Error(fmt::format("Could not load audio clips from {}: {}", file.string(), why));
    return false;
  };
  if (!root->is_object() || !root->contains("clips") || !(*root)["clips"].is_array()) {
    return fail("expected an object with a \"clips\" array");
  }
  ClipMap loaded;
  const nlohmann::json& entries = (*root)["clips"];
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string problem;
    std::optional<AudioClip> clip = ReadClipEntry(entries[i], problem);
    if (!clip) return fail(fmt::format("clip {}: {}", i, problem));
    if (loaded.contains(clip->name)) {
      return fail(fmt::format("clip {}: the name '{}' is used twice", i, clip->name));
    }
    // The name is copied beforehand because the next line moves the clip away, and the order in
    // which call arguments are evaluated is not fixed.
    std::string name = clip->name;
    loaded.emplace(std::move(name), std::make_shared<const AudioClip>(std::move(*clip)));
  }
  Library() = std::move(loaded);
  return true;
}

// A clip of the same name is replaced, whereas Load refuses a name used twice within its file. A
// clip that cannot be used is logged and gives an empty ref.
AudioClipRef AudioClips::Add(AudioClip clip) {
  if (auto why = ClipProblem(clip)) {
    Log::Error(fmt::format("Could not add audio clip '{}': {}", clip.name, *why));
    return {};
  }
  auto shared = std::make_shared<const AudioClip>(std::move(clip));
  Library()[shared->name] = shared;
  return AudioClipRef(std::move(shared));
}

AudioClipRef AudioClips::Find(std::string_view name) {
  // The map's std::less<> comparator allows a lookup by string_view without building a string.
  const auto it = Library().find(name);
  return it == Library().end() ? AudioClipRef() : AudioClipRef(it->second);
}

int AudioClips::Count() { return static_cast<int>(Library().size()); }
void AudioClips::Clear() { Library().clear(); }

AudioBackend& AudioBackend::Current() { return *InstalledBackend(); }

// Returns the backend that was installed, so the caller can put it back later. Sounds already
// playing are not handed over to the new one.
std::unique_ptr<AudioBackend> AudioBackend::SetCurrent(std::unique_ptr<AudioBackend> backend) {
  if (!backend) backend = std::make_unique<SilentAudioBackend>();
  // Passed on before the swap, so the new backend has the current settings by the time sources can
  // reach it.
  backend->SetListenerVolume(Listener().volume);
  backend->SetListenerPause(Listener().paused);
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
  if (events_.size() >= kMaxEvents) {
    // Drops the older half at once, so the shifting of the remaining events happens rarely and not
    // on every call at the limit. The reference returned below must be filled in right away: the
    // next Record may move or erase events.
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

// Recorded as Play with oneShot set, so counts and lists of Play events include one-shots.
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

float AudioListener::volume() { return Listener().volume; }

void AudioListener::set_volume(float volume) {
  const float clamped = ClampVolume(volume);
  // Compares after clamping: setting 1.5 while the volume is 1 changes nothing and sends nothing
  // to the backend.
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

bool AudioSource::CanPlay(std::string_view what) const {
  if (isActiveAndEnabled() && !gameObject().IsDestroying()) return true;
  Log::Warning(
      fmt::format("AudioSource '{}': cannot {} while disabled or inactive.", name(), what));
  return false;
}

void AudioSource::Play() {
  if (!clip) return;  // a source without a clip is silent, as playOnAwake expects
  if (!CanPlay("play")) return;
  // Clip and loop are copied, so changing the fields later has no effect until the next Play.
  playingClip_ = clip;
  playingLoop_ = loop;
  playing_ = true;
  paused_ = false;
  position_ = 0;
  // Update skips this frame, whose delta covers time before the sound began: after a Play in frame
  // 100, position_ first moves in frame 101.
  holdFrame_ = Time::S().frameCount;
  backendHasSounds_ = true;
  AudioBackend::Current().Play(Tag(), *playingClip_, ClampVolume(volume), playingLoop_);
}

// One-shots overlap each other and leave the main clip's state alone. Each keeps its remaining
// time and the frame it started in. The volume product is clamped, so 0.8 times 2 is sent as 1.
void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  if (!oneShot) {
    Log::Warning(fmt::format("AudioSource '{}': PlayOneShot was called without a clip.", name()));
    return;
  }
  if (!CanPlay("play a one-shot")) return;
  oneShots_.push_back({oneShot->length, Time::S().frameCount});
  backendHasSounds_ = true;
  AudioBackend::Current().PlayOneShot(Tag(), *oneShot, ClampVolume(volume * volumeScale));
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
  playingClip_ = AudioClipRef();
  oneShots_.clear();
  // The flag is set by Play and PlayOneShot and cleared just here. OnDisable followed by OnDestroy
  // thus sends one Stop, while a sound that ran out on its own still gets one.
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

// Runs at each enabling, so with playOnAwake a source that is switched off and on starts its clip
// again from the beginning.
void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

// A sleeping or destroyed source leaves nothing sounding in the backend.
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Update() {
  // While the listener is paused, neither the clip nor the one-shots move on.
  if (AudioListener::pause()) return;
  const double dt = Time::unscaledDeltaTime();
  const int64_t frame = Time::S().frameCount;

  if (playing_ && !paused_ && frame != holdFrame_) {
    position_ += dt;
    const double length = playingClip_->length;
    if (position_ >= length) {
      if (playingLoop_) {
        // Keeps the time past the end, so the loop does not drift: with a 2 s clip, 2.05 becomes
        // 0.05. A frame longer than the clip works too: 5.1 becomes 1.1.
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
    // A one-shot is not charged for the frame it was started in, as with holdFrame_ for the main
    // clip.
    if (shot.startFrame != frame) shot.remaining -= dt;
  }
  std::erase_if(oneShots_, [](const OneShot& shot) { return shot.remaining <= 0; });
}

AudioRecording::AudioRecording()
    : previousVolume_(AudioListener::volume()), previousPause_(AudioListener::pause()) {
  auto backend = std::make_unique<SilentAudioBackend>();
  // The raw pointer is taken before ownership moves to the installed slot; it is good for as long
  // as this backend stays installed.
  backend_ = backend.get();
  previous_ = AudioBackend::SetCurrent(std::move(backend));
  backend_->Clear();  // drop the listener settings SetCurrent passed on
}

AudioRecording::~AudioRecording() {
  // The settings go back while the recorder is still installed, so the earlier backend receives
  // them once, from SetCurrent. The recorder and its events are destroyed when that call's result
  // is discarded. Recordings can be nested if the inner one ends first.
  AudioListener::set_volume(previousVolume_);
  AudioListener::set_pause(previousPause_);
  AudioBackend::SetCurrent(std::move(previous_));
}

int AudioRecording::Count(AudioEventKind kind) const {
  return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                        [kind](const AudioEvent& e) { return e.kind == kind; }));
}

// Lists names in the order of the calls, with repeats, as far back as the recorder still holds
// events.
std::vector<std::string> AudioRecording::PlayedClips() const {
  std::vector<std::string> clips;
  for (const AudioEvent& e : Events()) {
    if (e.kind == AudioEventKind::Play) clips.push_back(e.clip);
  }
  return clips;
}

DZ_REGISTER_COMPONENT(AudioSource);

}  // namespace dz
