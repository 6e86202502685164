// SdlMixerAudioBackend: the audio-source facility's output through SDL2_mixer. Music loops on
// a source's main channel, one-shots overlap on channels of their own, and the listener's
// volume and pause apply to everything. The clips are synthesised by the game itself
// (clip_synth.h) when first played, never read from downloaded files.
//
// Channels: a source's main sound keeps one mixer channel (Play replaces what it plays);
// each one-shot takes a free channel, and when none is free the oldest one-shot's. A channel
// plays at the source's volume × the listener's. Only one backend can be open at a time, as
// the mixer is one per process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/desktop/audio/mixer_chunk.h"

namespace dz::desktop {

class SdlMixerAudioBackend final : public AudioBackend {
 public:
  static constexpr int kChannels = 32;        // mixer channels opened; more when mains fill them
  static constexpr int kChannelGrowth = 16;   // added when every channel holds a main sound
  static constexpr int kBufferFrames = 1024;  // the device's buffer: about 23 ms of latency

  // Opens the audio device; nullptr, with the reason in `error`, when there is none (the
  // game then stays silent) or another backend has it open.
  static std::unique_ptr<SdlMixerAudioBackend> Open(std::string& error);
  // Halts every sound, frees the clips and closes the device.
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

  void Play(AudioSourceTag source, const AudioClip& clip, float volume, bool loop) override;
  void PlayOneShot(AudioSourceTag source, const AudioClip& clip, float volume) override;
  void Stop(AudioSourceTag source) override;
  void Pause(AudioSourceTag source) override;
  void Resume(AudioSourceTag source) override;
  void SetListenerVolume(float volume) override;
  void SetListenerPause(bool paused) override;

  // The mixer channel of the source's main sound while it plays or is held, else -1.
  int MainChannelOf(ObjectId source) const;
  // The mixer channels in use by the source's one-shots that still sound.
  int OneShotCountOf(ObjectId source) const;
  int ChannelCount() const { return static_cast<int>(channels_.size()); }

 private:
  // What a mixer channel was last given; stale once the mixer finished playing it.
  struct ChannelUse {
    ObjectId source;     // none when unused
    bool main = false;   // the source's main sound, else a one-shot
    bool held = false;   // paused by its source (not by the listener)
    float volume = 1;    // the source's, 0..1, before the listener's
    uint64_t order = 0;  // when it started: the smallest is the oldest
  };
  // A synthesised clip, by what its sound is made from.
  struct CachedClip {
    std::string kind;
    int64_t frames = 0;
    MixChunkPtr chunk;  // nullptr when the mixer refused it (reported once)
  };

  SdlMixerAudioBackend() = default;

  Mix_Chunk* ChunkFor(const AudioClip& clip);
  bool IsSounding(int channel) const;  // playing or paused in the mixer
  int ChannelForMain(ObjectId source);
  int ChannelForOneShot();
  int GrowChannels();  // the first new channel
  void Start(int channel, AudioSourceTag source, Mix_Chunk* chunk, float volume, bool main,
             bool loop);
  void ApplyVolume(int channel) const;

  std::vector<ChannelUse> channels_;  // indexed by mixer channel
  std::vector<CachedClip> clips_;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  uint64_t nextOrder_ = 1;
};

}  // namespace dz::desktop
