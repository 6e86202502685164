// Building blocks of the clip synthesiser (clip_synth.h): a float signal, deterministic
// noise, wavetable oscillators, and the step that turns a signal into 16-bit PCM.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/desktop/audio/clip_synth.h"

namespace dz::desktop::synth {

inline constexpr double kRate = kSynthRate;

// Frames from seconds, rounded to the nearest.
int64_t Frames(double seconds);

// A signal of `channels` interleaved float channels, 0 everywhere at first.
struct Signal {
  Signal(int channelCount, int64_t frameCount)
      : channels(channelCount),
        frames(frameCount),
        data(static_cast<size_t>(channelCount * frameCount), 0.0f) {}

  float& at(int64_t frame, int channel) { return data[frame * channels + channel]; }
  // Adds `value` to every channel of the frame.
  void Add(int64_t frame, float value) {
    for (int c = 0; c < channels; ++c) at(frame, c) += value;
  }

  int channels;
  int64_t frames;
  std::vector<float> data;
};

// White noise from a fixed seed (xorshift32): the same seed gives the same sequence.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  // Uniform in [-1, 1).
  float Next() { return static_cast<float>(Uniform(-1, 1)); }
  // Uniform in [lo, hi).
  double Uniform(double lo, double hi);
  // Uniform in [0, count); count > 0.
  int Index(int count);

 private:
  uint32_t Bits();
  uint32_t state_;
};

// One cycle of a periodic wave made of harmonics (amplitude of the 1st, 2nd, ... partial),
// scaled so its peak is 1. Read by phase in cycles.
class Wavetable {
 public:
  Wavetable(std::initializer_list<float> harmonics);
  // phase in [0, 1).
  float At(double phase) const {
    const double position = phase * kSize;
    const int i = std::clamp(static_cast<int>(position), 0, kSize - 1);
    const float frac = static_cast<float>(position - i);
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
  }

 private:
  static constexpr int kSize = 2048;
  std::array<float, kSize + 1> table_{};  // the last entry repeats the first
};

// A running oscillator phase in cycles, [0, 1), for frequencies below kRate.
struct Phase {
  double value = 0;
  double Advance(double frequency) {
    const double now = value;
    value += frequency / kRate;
    if (value >= 1) value -= 1;
    return now;
  }
};

// 0.5 × (1 − cos(π u)) for u in [0, 1]: a smooth rise from 0 to 1, read from a table as the
// music evaluates it millions of times.
class RiseCurve {
 public:
  RiseCurve();
  float At(double u) const {
    const double position = std::clamp(u, 0.0, 1.0) * kSteps;
    const int i = std::min(static_cast<int>(position), kSteps - 1);
    const float frac = static_cast<float>(position - i);
    return table_[i] + (table_[i + 1] - table_[i]) * frac;
  }

 private:
  static constexpr int kSteps = 1024;
  std::array<float, kSteps + 1> table_{};
};
const RiseCurve& SmoothRise();

// Ramps the signal in over `fadeIn` and out over `fadeOut` seconds (each at most a quarter
// of the signal), scales its loudest sample to `peak` × full scale (0 < peak <= 1) and
// rounds it to 16 bits. A silent signal stays silent.
PcmClip ToPcm(Signal& signal, float peak, double fadeIn, double fadeOut);

// The recipes, one per kind: each makes `frames` frames.
PcmClip Coin(int64_t frames);
PcmClip Click(int64_t frames);
PcmClip Swing(int64_t frames);
PcmClip Hit(int64_t frames);
PcmClip Grab(int64_t frames);
PcmClip Steal(int64_t frames);
PcmClip Confetti(int64_t frames);
PcmClip Purchase(int64_t frames);
PcmClip Place(int64_t frames);
PcmClip Sell(int64_t frames);
PcmClip Stolen(int64_t frames);
PcmClip Beep(int64_t frames);
PcmClip MusicA(int64_t frames);
PcmClip MusicB(int64_t frames);

}  // namespace dz::desktop::synth
