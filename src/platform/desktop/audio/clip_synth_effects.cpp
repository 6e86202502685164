// The short effects: mono, loudest sample at 80 % of full scale (the beep at 30 %), ramped in
// over a millisecond and out over a few, so none of them clicks at its ends.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/desktop/audio/synth_tools.h"

namespace dz::desktop::synth {
namespace {

constexpr float kEffectPeak = 0.8f;
constexpr double kFadeIn = 0.001;   // seconds
constexpr double kFadeOut = 0.005;  // seconds
constexpr double kSilentEnvelope = 1e-4;

const Wavetable& SineWave() {
  static const Wavetable wave({1});
  return wave;
}

// A struck tone from `start` on: a linear attack over `attack` seconds, then an exponential
// decay with time constant `tau` seconds, until the signal ends or the tone has died away.
void AddStruckTone(Signal& s, const Wavetable& wave, int64_t start, double frequency,
                   float amplitude, double attack, double tau) {
  Phase phase;
  const double decayPerFrame = std::exp(-1.0 / (tau * kRate));
  const int64_t attackFrames = std::max<int64_t>(1, Frames(attack));
  double decay = 1;
  for (int64_t i = start; i < s.frames; ++i) {
    const int64_t k = i - start;
    double envelope = decay;
    if (k < attackFrames) {
      envelope = static_cast<double>(k) / static_cast<double>(attackFrames);
    } else {
      decay *= decayPerFrame;
      if (decay < kSilentEnvelope) break;
    }
    s.Add(i, static_cast<float>(amplitude * envelope * wave.At(phase.Advance(frequency))));
  }
}

// A sine from the start gliding from `from` Hz towards `to` Hz (time constant `glide`
// seconds), ramped in over `attack` seconds and decaying with time constant `tau` seconds.
void AddGlide(Signal& s, double from, double to, double glide, double attack, double tau) {
  Phase phase;
  for (int64_t i = 0; i < s.frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pitch = to + (from - to) * std::exp(-t / glide);
    const double envelope = std::min(1.0, t / attack) * std::exp(-t / tau);
    s.Add(i, static_cast<float>(envelope * SineWave().At(phase.Advance(pitch))));
  }
}

// 0 at u = 0 and u = 1, 1 at u = 0.5: a smooth swell over a sound's length.
double Bell(double u) {
  const double s = std::sin(std::numbers::pi * std::clamp(u, 0.0, 1.0));
  return s * s;
}

}  // namespace

PcmClip Coin(int64_t frames) {
  static const Wavetable bright({1.0f, 0.35f, 0.15f, 0.08f});
  Signal s(1, frames);
  const double length = static_cast<double>(frames) / kRate;
  const double second = std::min(0.08, length * 0.25);     // when the higher note strikes
  AddStruckTone(s, bright, 0, 987.77, 0.8f, 0.002, 0.07);  // B5
  AddStruckTone(s, bright, Frames(second), 1318.51, 1.0f, 0.002,
                std::max(0.05, (length - second) * 0.35));  // E6
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

PcmClip Click(int64_t frames) {
  Signal s(1, frames);
  AddStruckTone(s, SineWave(), 0, 3000, 1.0f, 0.0005, 0.006);
  Noise noise(0xC11C);
  const int64_t burst = std::min<int64_t>(frames, Frames(0.004));
  for (int64_t i = 0; i < burst; ++i) {
    s.Add(i, 0.5f * noise.Next() * static_cast<float>(1.0 - static_cast<double>(i) / burst));
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// Noise through a resonant band-pass whose centre rises and falls with the swell.
PcmClip Swing(int64_t frames) {
  Signal s(1, frames);
  Noise noise(0x5171);
  double low = 0;
  double band = 0;
  constexpr double kDamping = 0.5;  // the filter's 1/Q: a fairly narrow band
  for (int64_t i = 0; i < frames; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(frames);
    const double swell = Bell(u);
    const double centre = 300.0 * std::pow(2500.0 / 300.0, Bell(u * 0.9 + 0.05));  // Hz
    const double f = 2 * std::sin(std::numbers::pi * centre / kRate);
    // Chamberlin's state-variable filter; stable while centre < kRate / 6.
    low += f * band;
    const double high = noise.Next() - low - kDamping * band;
    band += f * high;
    s.Add(i, static_cast<float>(band * swell));
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// A low sine falling in pitch, under a short burst of dull noise.
PcmClip Hit(int64_t frames) {
  Signal s(1, frames);
  Phase phase;
  Noise noise(0x417);
  double dull = 0;
  const double smoothing = 1 - std::exp(-2 * std::numbers::pi * 1500 / kRate);  // 1.5 kHz
  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pitch = 45 + 45 * std::exp(-t / 0.05);  // 90 Hz down to 45 Hz
    const double body = std::exp(-t / 0.07) * std::min(1.0, t / 0.002);
    dull += smoothing * (noise.Next() - dull);
    const double crack = 0.6 * std::exp(-t / 0.012);
    s.Add(i, static_cast<float>(body * SineWave().At(phase.Advance(pitch)) + crack * dull));
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// A quick upward blip.
PcmClip Grab(int64_t frames) {
  Signal s(1, frames);
  AddGlide(s, 250, 950, 0.02, 0.001, 0.035);
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// Four soft staccato notes creeping down by semitones, the last one held twice as long.
PcmClip Steal(int64_t frames) {
  static const Wavetable soft({1.0f, 0.0f, 0.11f, 0.0f, 0.04f});  // triangle-like
  constexpr double kNotes[] = {659.26, 622.25, 587.33, 554.37};   // E5 D#5 D5 C#5
  Signal s(1, frames);
  const double unit = static_cast<double>(frames) / kRate / 5;
  for (int n = 0; n < 4; ++n) {
    const double tau = (n == 3 ? 0.6 : 0.3) * unit;
    AddStruckTone(s, soft, Frames(n * unit), kNotes[n], 1.0f, 0.005, tau);
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// High blips on a pentatonic scale at random moments, thinning out towards the end.
PcmClip Confetti(int64_t frames) {
  constexpr int kScale[] = {0, 2, 4, 7, 9, 12, 14, 16, 19};  // semitones above C7
  Signal s(1, frames);
  Noise random(0xC0FE771);
  const double length = static_cast<double>(frames) / kRate;
  const int blips = std::max(3, static_cast<int>(length * 16));
  for (int b = 0; b < blips; ++b) {
    const double start = random.Uniform(0, std::max(0.0, length - 0.06));
    const double pitch = 2093.0 * std::pow(2.0, kScale[random.Index(9)] / 12.0);
    const double amplitude = random.Uniform(0.4, 1.0) * (1 - 0.7 * start / length);
    AddStruckTone(s, SineWave(), Frames(start), pitch, static_cast<float>(amplitude), 0.001,
                  random.Uniform(0.012, 0.025));
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// A till's rattle under three quick rising notes (C6 E6 G6): money spent on something good.
PcmClip Purchase(int64_t frames) {
  static const Wavetable bright({1.0f, 0.3f, 0.12f, 0.05f});
  constexpr double kNotes[] = {1046.50, 1318.51, 1567.98};
  Signal s(1, frames);
  Noise noise(0xCA5E);
  const int64_t rattle = std::min<int64_t>(frames, Frames(0.05));
  for (int64_t i = 0; i < rattle; ++i) {
    const double fade = 1.0 - static_cast<double>(i) / static_cast<double>(rattle);
    s.Add(i, static_cast<float>(0.35 * noise.Next() * fade * fade));
  }
  const double length = static_cast<double>(frames) / kRate;
  for (int n = 0; n < 3; ++n) {
    const double tau = n == 2 ? std::max(0.05, length * 0.3) : 0.05;
    AddStruckTone(s, bright, Frames(0.02 + 0.06 * n), kNotes[n], 0.9f, 0.002, tau);
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// A soft low thump of something set down, then a light chime on A5.
PcmClip Place(int64_t frames) {
  Signal s(1, frames);
  AddGlide(s, 220, 120, 0.03, 0.002, 0.06);
  const double length = static_cast<double>(frames) / kRate;
  AddStruckTone(s, SineWave(), Frames(std::min(0.06, length * 0.2)), 880, 0.6f, 0.002,
                std::max(0.04, length * 0.3));
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// Coins falling into the hand: E6 and G6 struck close together, then C7 ringing on.
PcmClip Sell(int64_t frames) {
  static const Wavetable bright({1.0f, 0.35f, 0.15f, 0.08f});
  constexpr double kNotes[] = {1318.51, 1567.98, 2093.00};
  Signal s(1, frames);
  const double length = static_cast<double>(frames) / kRate;
  for (int n = 0; n < 3; ++n) {
    const double tau = n == 2 ? std::max(0.06, length * 0.35) : 0.04;
    AddStruckTone(s, bright, Frames(0.045 * n), kNotes[n], n == 2 ? 1.0f : 0.7f, 0.002, tau);
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// An alarm: two notes a minor third apart (A5, F#5) swapped four times, each with a hard
// edge, so that it cuts through the music.
PcmClip Stolen(int64_t frames) {
  static const Wavetable reedy({1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f});  // square-ish
  constexpr double kNotes[] = {880.00, 739.99};
  Signal s(1, frames);
  const double beat = static_cast<double>(frames) / kRate / 4;
  for (int n = 0; n < 4; ++n) {
    AddStruckTone(s, reedy, Frames(n * beat), kNotes[n % 2], 0.8f, 0.004, beat * 0.6);
  }
  return ToPcm(s, kEffectPeak, kFadeIn, kFadeOut);
}

// A quiet 660 Hz swell of at most a quarter second, then silence.
PcmClip Beep(int64_t frames) {
  Signal s(1, frames);
  Phase phase;
  const int64_t beep = std::min(frames, Frames(0.25));
  for (int64_t i = 0; i < beep; ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(beep);
    s.Add(i, static_cast<float>(Bell(u) * SineWave().At(phase.Advance(660))));
  }
  return ToPcm(s, 0.3f, kFadeIn, kFadeOut);
}

}  // namespace dz::desktop::synth
