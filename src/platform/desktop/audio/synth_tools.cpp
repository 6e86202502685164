/*
 * Provides the raw material for synthesised clips and the last step that turns a float signal into
 * 16-bit samples. Noise, wavetable and rise curve are plain sources with no link between them;
 * both tables hold one entry more than their step count, so reading between neighbours never needs
 * a wrap. ToPcm changes the signal it is given: it fades both ends in place and only then measures
 * the loudest sample, so the requested peak holds for what is left after the fades.
 */
#include "platform/desktop/audio/synth_tools.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dz::desktop::synth {

int64_t Frames(double seconds) { return std::llround(seconds * kRate); }

uint32_t Noise::Bits() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

// The upper 24 bits become a fraction whose largest value is (2^24 - 1) / 2^24, which keeps it
// below 1.
double Noise::Uniform(double lo, double hi) {
  const double unit = static_cast<double>(Bits() >> 8) / static_cast<double>(1u << 24);
  return lo + (hi - lo) * unit;
}

int Noise::Index(int count) { return static_cast<int>(Uniform(0, count)) % count; }

Wavetable::Wavetable(std::initializer_list<float> harmonics) {
  float peak = 0;
  for (int i = 0; i < kSize; ++i) {
    const double x = 2 * std::numbers::pi * i / kSize;
    double sum = 0;
    int partial = 1;
    for (float amplitude : harmonics) sum += amplitude * std::sin(partial++ * x);
    table_[i] = static_cast<float>(sum);
    peak = std::max(peak, std::abs(table_[i]));
  }
  // With no harmonics the peak is 0, and the table stays silent instead of being divided by zero.
  if (peak > 0) {
    for (int i = 0; i < kSize; ++i) table_[i] /= peak;
  }
  table_[kSize] = table_[0];
}

RiseCurve::RiseCurve() {
  for (int i = 0; i <= kSteps; ++i) {
    table_[i] = static_cast<float>(0.5 * (1 - std::cos(std::numbers::pi * i / kSteps)));
  }
}

const RiseCurve& SmoothRise() {
  static const RiseCurve curve;
  return curve;
}

PcmClip ToPcm(Signal& signal, float peak, double fadeIn, double fadeOut) {
  const int64_t n = signal.frames;
  // The quarter limit keeps the two ramps from meeting: at n = 1000 neither passes 250 frames, and
  // below 4 frames there are none.
  const int64_t inFrames = std::min(Frames(fadeIn), n / 4);
  const int64_t outFrames = std::min(Frames(fadeOut), n / 4);
  for (int64_t i = 0; i < inFrames; ++i) {
    const float gain = static_cast<float>(i) / static_cast<float>(inFrames);
    for (int c = 0; c < signal.channels; ++c) signal.at(i, c) *= gain;
  }
  // Down to exactly 0 at the last frame, so the clip ends at rest.
  for (int64_t i = 0; i < outFrames; ++i) {
    const float gain = static_cast<float>(i) / static_cast<float>(outFrames);
    for (int c = 0; c < signal.channels; ++c) signal.at(n - 1 - i, c) *= gain;
  }

  float loudest = 0;
  for (float v : signal.data) loudest = std::max(loudest, std::abs(v));
  const float scale = loudest > 0 ? peak * 32767.0f / loudest : 0.0f;

  PcmClip pcm;
  pcm.channels = signal.channels;
  pcm.samples.resize(signal.data.size());
  for (size_t i = 0; i < signal.data.size(); ++i) {
    // Clamping to ±32767 keeps the range symmetric and the cast to 16 bits from wrapping.
    const long v = std::lround(signal.data[i] * scale);
    pcm.samples[i] = static_cast<int16_t>(std::clamp(v, -32767L, 32767L));
  }
  return pcm;
}

}  // namespace dz::desktop::synth
