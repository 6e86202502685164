// The clip synthesiser: every clip's sound is made by the game from the clip's kind and
// length, the same samples on every run, and never read from a file.
//
//   coin      a bright two-note chime        grab      a pop
//   click     a short tick                   steal     a sneaky descending motif
//   swing     a whoosh (filtered noise)      confetti  sparkly random high blips
//   hit       a thud (low sine and noise)    music_a, music_b  seamless music loops
//
// Any other kind plays a soft beep and is logged once. Effects are mono and start and end at
// rest; music is stereo and its last frame leads into its first without a jump.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace dz::desktop {

inline constexpr int kSynthRate = 44100;  // frames per second of every synthesised clip
// Longer clips are cut to this many seconds: a typo in the clips file must not ask for
// gigabytes of samples.
inline constexpr float kMaxSynthSeconds = 600;

// 16-bit signed PCM at kSynthRate, channels interleaved (L, R for stereo).
struct PcmClip {
  int channels = 1;  // 1 (mono) or 2 (stereo)
  std::vector<int16_t> samples;

  int64_t frames() const { return static_cast<int64_t>(samples.size()) / channels; }
  int16_t at(int64_t frame, int channel) const { return samples[frame * channels + channel]; }
};

// round(length × kSynthRate), at least 1 frame, for a length in (0, kMaxSynthSeconds].
int64_t ClipFrameCount(float lengthSeconds);

// Whether `kind` has a recipe of its own (otherwise it beeps).
bool IsSynthKind(std::string_view kind);

// The sound of a clip of that kind and length; ClipFrameCount(length) frames. Deterministic:
// the same arguments give the same samples. Takes a few milliseconds per second of music.
PcmClip SynthesizeClip(std::string_view kind, float lengthSeconds);

}  // namespace dz::desktop
