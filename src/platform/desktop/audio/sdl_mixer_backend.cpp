#include "platform/desktop/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/desktop/audio/clip_synth.h"
#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

// The mixer is one per process; a second backend would share and scramble its channels.
bool& DeviceInUse() {
  static bool inUse = false;
  return inUse;
}

float Clamp01(float value) { return value >= 0 ? std::min(value, 1.0f) : 0.0f; }  // NaN: 0

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::Open(std::string& error) {
  if (DeviceInUse()) {
    error = "the sound output is already open";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = fmt::format("SDL audio could not start: {}", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(kSynthRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    error = fmt::format("the audio device could not be opened: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // The mixer stamps a pause with SDL's millisecond clock, and a stamp of 0 reads as "not
  // paused": that clock must have ticked once before anything is paused.
  while (SDL_GetTicks() == 0) SDL_Delay(1);

  std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
  backend->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kChannels)));
  DeviceInUse() = true;
  return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
  Mix_HaltChannel(-1);
  clips_.clear();  // the chunks go while the mixer is still open
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  DeviceInUse() = false;
}

Mix_Chunk* SdlMixerAudioBackend::ChunkFor(const AudioClip& clip) {
  const int64_t frames = ClipFrameCount(clip.length);
  for (const CachedClip& cached : clips_) {
    if (cached.frames == frames && cached.kind == clip.kind) return cached.chunk.get();
  }
  CachedClip& made = clips_.emplace_back();
  made.kind = clip.kind;
  made.frames = frames;
  std::string error;
  made.chunk = MakeMixChunk(SynthesizeClip(clip.kind, clip.length), error);
  if (!made.chunk) {
    Log::Error(fmt::format("Audio: the clip '{}' cannot be played: {}", clip.name, error));
  }
  return made.chunk.get();
}

bool SdlMixerAudioBackend::IsSounding(int channel) const { return Mix_Playing(channel) != 0; }

int SdlMixerAudioBackend::MainChannelOf(ObjectId source) const {
  if (source.IsNone()) return -1;
  for (int ch = 0; ch < ChannelCount(); ++ch) {
    const ChannelUse& use = channels_[ch];
    if (use.main && use.source == source && IsSounding(ch)) return ch;
  }
  return -1;
}

int SdlMixerAudioBackend::OneShotCountOf(ObjectId source) const {
  int count = 0;
  for (int ch = 0; ch < ChannelCount(); ++ch) {
    const ChannelUse& use = channels_[ch];
    if (!use.main && use.source == source && !source.IsNone() && IsSounding(ch)) ++count;
  }
  return count;
}

int SdlMixerAudioBackend::GrowChannels() {
  const int before = ChannelCount();
  const int now = Mix_AllocateChannels(before + kChannelGrowth);
  if (now <= before) {
    Log::Error(fmt::format("Audio: no more than {} sounds can play at once.", before));
    return -1;
  }
  channels_.resize(static_cast<size_t>(now));
  return before;
}

// The source's own channel if its main sound still plays there, else a free one; main sounds
// never cut one-shots short, so when every channel is busy there are more channels.
int SdlMixerAudioBackend::ChannelForMain(ObjectId source) {
  if (const int own = MainChannelOf(source); own >= 0) return own;
  for (int ch = 0; ch < ChannelCount(); ++ch) {
    if (!IsSounding(ch)) return ch;
  }
  return GrowChannels();
}

// A free channel, else the oldest one-shot's; more channels only when mains hold them all.
int SdlMixerAudioBackend::ChannelForOneShot() {
  int oldest = -1;
  for (int ch = 0; ch < ChannelCount(); ++ch) {
    if (!IsSounding(ch)) return ch;
    const ChannelUse& use = channels_[ch];
    if (!use.main && (oldest < 0 || use.order < channels_[oldest].order)) oldest = ch;
  }
  return oldest >= 0 ? oldest : GrowChannels();
}

void SdlMixerAudioBackend::ApplyVolume(int channel) const {
  const float volume = channels_[channel].volume * listenerVolume_;
  Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void SdlMixerAudioBackend::Start(int channel, AudioSourceTag source, Mix_Chunk* chunk, float volume,
                                 bool main, bool loop) {
  ChannelUse& use = channels_[channel];
  use = {source.id, main, false, Clamp01(volume), nextOrder_++};
  if (listenerPaused_) {
    // To be heard on un-pause: the mixer starts a channel un-paused, so it stays silent for
    // the instant before it is held.
    Mix_Volume(channel, 0);
    const bool started = Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0;
    if (started) Mix_Pause(channel);
    ApplyVolume(channel);
    if (started) return;
  } else {
    ApplyVolume(channel);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) >= 0) return;
  }
  Log::Error(fmt::format("Audio: '{}' could not start a sound: {}", source.name, Mix_GetError()));
  use = {};
}

void SdlMixerAudioBackend::Play(AudioSourceTag source, const AudioClip& clip, float volume,
                                bool loop) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  const int channel = ChannelForMain(source.id);
  if (channel >= 0) Start(channel, source, chunk, volume, /*main=*/true, loop);
}

void SdlMixerAudioBackend::PlayOneShot(AudioSourceTag source, const AudioClip& clip, float volume) {
  Mix_Chunk* chunk = ChunkFor(clip);
  if (!chunk) return;
  const int channel = ChannelForOneShot();
  if (channel >= 0) Start(channel, source, chunk, volume, /*main=*/false, /*loop=*/false);
}

void SdlMixerAudioBackend::Stop(AudioSourceTag source) {
  for (int ch = 0; ch < ChannelCount(); ++ch) {
    if (channels_[ch].source != source.id) continue;
    Mix_HaltChannel(ch);
    channels_[ch] = {};
  }
}

void SdlMixerAudioBackend::Pause(AudioSourceTag source) {
  const int channel = MainChannelOf(source.id);
  if (channel < 0) return;
  channels_[channel].held = true;
  Mix_Pause(channel);
}

void SdlMixerAudioBackend::Resume(AudioSourceTag source) {
  const int channel = MainChannelOf(source.id);
  if (channel < 0) return;
  channels_[channel].held = false;
  if (!listenerPaused_) Mix_Resume(channel);
}

void SdlMixerAudioBackend::SetListenerVolume(float volume) {
  listenerVolume_ = Clamp01(volume);
  for (int ch = 0; ch < ChannelCount(); ++ch) ApplyVolume(ch);
}

void SdlMixerAudioBackend::SetListenerPause(bool paused) {
  listenerPaused_ = paused;
  if (paused) {
    Mix_Pause(-1);
    return;
  }
  // Main sounds their sources hold stay held.
  for (int ch = 0; ch < ChannelCount(); ++ch) {
    if (!channels_[ch].held) Mix_Resume(ch);
  }
}

}  // namespace dz::desktop
