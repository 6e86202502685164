// The music loops: a four-chord progression with a pad, a bass line and an arpeggio, in
// stereo. The tempo is stretched a little so that whole progressions fill the clip exactly,
// and every note is written modulo the clip's length: a note still ringing at the end goes
// on at the start, so the loop is one periodic signal and its seam cannot click.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/desktop/audio/synth_tools.h"

namespace dz::desktop::synth {
namespace {

constexpr float kMusicPeak = 0.5f;  // music sits under the effects
constexpr int kRest = -1000;

struct Chord {
  int root;  // MIDI note number
  bool minor;
};

struct MusicStyle {
  double bpm;  // nominal; four beats a bar, one chord a bar
  std::array<Chord, 4> progression;
  int arpStepsPerBeat;
  std::array<int, 8> arpeggio;  // chord tone per step (0 root, 1 third, 2 fifth, 3 octave)
  double arpDecay;              // seconds
  std::array<int, 8> bass;      // per eighth of the bar: semitones above the root, or kRest
  float padLevel;
  float arpLevel;
  float bassLevel;
};

// I–V–vi–IV in C, unhurried eighth-note arpeggio, a bass note on beats one and three.
constexpr MusicStyle kStyleA{
    .bpm = 100,
    .progression = {{{48, false}, {43, false}, {45, true}, {41, false}}},
    .arpStepsPerBeat = 2,
    .arpeggio = {0, 1, 2, 3, 2, 1, 2, 1},
    .arpDecay = 0.18,
    .bass = {0, kRest, kRest, kRest, 7, kRest, kRest, kRest},
    .padLevel = 0.30f,
    .arpLevel = 0.45f,
    .bassLevel = 0.55f,
};

// vi–IV–I–V in C (from A minor), a lighter sixteenth-note arpeggio over a pulsing bass.
constexpr MusicStyle kStyleB{
    .bpm = 120,
    .progression = {{{45, true}, {41, false}, {48, false}, {43, false}}},
    .arpStepsPerBeat = 4,
    .arpeggio = {0, 2, 1, 3, 2, 1, 3, 2},
    .arpDecay = 0.09,
    .bass = {0, kRest, 0, kRest, 7, kRest, 0, 12},
    .padLevel = 0.25f,
    .arpLevel = 0.30f,
    .bassLevel = 0.50f,
};

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int ChordTone(const Chord& chord, int tone) {
  constexpr int kMajor[] = {0, 4, 7, 12};
  constexpr int kMinor[] = {0, 3, 7, 12};
  return chord.root + (chord.minor ? kMinor : kMajor)[tone];
}

// A note's loudness over its life: a raised-cosine attack, an exponential decay towards
// `sustain`, and a raised-cosine release that reaches 0 at the note's end.
struct NoteShape {
  double attack;   // seconds
  double decay;    // time constant, seconds
  double sustain;  // 0..1
  double release;  // seconds, at most the note's length
};

struct Pan {
  float left, right;
};

Pan PanGains(float pan) {  // pan in [-1, 1], constant power
  const double angle = (pan + 1) * std::numbers::pi / 4;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

// Adds a note that starts `start` seconds in and lasts `length` seconds, wrapping past the
// signal's end to its start.
void AddLoopNote(Signal& s, const Wavetable& wave, double start, double length, double frequency,
                 float amplitude, float pan, const NoteShape& shape) {
  const int64_t frames = std::max<int64_t>(1, Frames(length));
  const int64_t releaseFrames = std::clamp<int64_t>(Frames(shape.release), 1, frames);
  const int64_t releaseStart = frames - releaseFrames;
  const int64_t attackFrames = std::clamp<int64_t>(Frames(shape.attack), 1, releaseStart + 1);
  const double decayPerFrame = std::exp(-1.0 / (shape.decay * kRate));
  const Pan gains = s.channels == 2 ? PanGains(pan) : Pan{1, 1};
  const RiseCurve& rise = SmoothRise();
  Phase phase;
  int64_t at = Frames(start) % s.frames;
  const auto emit = [&](double envelope) {
    const float v = static_cast<float>(amplitude * envelope) * wave.At(phase.Advance(frequency));
    s.at(at, 0) += v * gains.left;
    if (s.channels == 2) s.at(at, 1) += v * gains.right;
    if (++at == s.frames) at = 0;
  };

  int64_t k = 0;
  for (; k < std::min(attackFrames, frames); ++k) {
    emit(rise.At(static_cast<double>(k) / static_cast<double>(attackFrames)));
  }
  double decay = 1;
  double level = 1;  // the envelope as the release begins
  for (; k < releaseStart; ++k) {
    level = shape.sustain + (1 - shape.sustain) * decay;
    decay *= decayPerFrame;
    emit(level);
  }
  for (; k < frames; ++k) {
    const double r = static_cast<double>(k - releaseStart + 1) / static_cast<double>(releaseFrames);
    emit(level * rise.At(1 - r));
  }
}

PcmClip Compose(const MusicStyle& style, int64_t frames) {
  static const Wavetable padWave({1.0f, 0.45f, 0.2f, 0.1f, 0.05f});
  static const Wavetable pluckWave({1.0f, 0.4f, 0.2f, 0.1f, 0.05f, 0.025f});
  static const Wavetable bassWave({1.0f, 0.5f, 0.15f});

  const double length = static_cast<double>(frames) / kRate;
  const double nominalBar = 4 * 60.0 / style.bpm;
  const int rounds = std::max(1, static_cast<int>(std::lround(length / (4 * nominalBar))));
  const double bar = length / (4 * rounds);
  // Every round of the progression sounds the same: when a round is a whole number of
  // frames, one round is made and repeated.
  const int made = frames % rounds == 0 ? 1 : rounds;
  const int bars = 4 * made;
  Signal s(2, frames / rounds * made);
  const double eighth = bar / 8;
  const int steps = 4 * style.arpStepsPerBeat;
  const double step = bar / steps;

  for (int b = 0; b < bars; ++b) {
    const Chord& chord = style.progression[b % 4];
    const double barStart = b * bar;

    // The pad holds the triad an octave up, two slightly detuned voices spread apart; it
    // swells in and overlaps the next chord as it fades.
    const NoteShape pad{0.3 * bar, 1.5, 0.7, 0.5};
    for (int tone = 0; tone < 3; ++tone) {
      const double f = Frequency(ChordTone(chord, tone) + 12);
      AddLoopNote(s, padWave, barStart, bar + 0.5, f * 1.0015, style.padLevel, -0.5f, pad);
      AddLoopNote(s, padWave, barStart, bar + 0.5, f * 0.9985, style.padLevel, 0.5f, pad);
    }

    const NoteShape pluck{0.003, style.arpDecay, 0.0, 0.03};
    const double pluckLength = std::min({0.6, 6 * step, 5 * style.arpDecay});  // then inaudible
    for (int i = 0; i < steps; ++i) {
      const int midi = ChordTone(chord, style.arpeggio[i % 8]) + 24;
      AddLoopNote(s, pluckWave, barStart + i * step, pluckLength, Frequency(midi), style.arpLevel,
                  (i % 2 == 0) ? -0.35f : 0.35f, pluck);
    }

    // Each bass note lasts until the next one (or the bar's end), a little detached.
    const NoteShape bass{0.01, 0.5, 0.4, 0.04};
    for (int i = 0; i < 8; ++i) {
      if (style.bass[i] == kRest) continue;
      int next = i + 1;
      while (next < 8 && style.bass[next] == kRest) ++next;
      AddLoopNote(s, bassWave, barStart + i * eighth, (next - i) * eighth * 0.95,
                  Frequency(chord.root + style.bass[i]), style.bassLevel, 0.0f, bass);
    }
  }
  PcmClip pcm = ToPcm(s, kMusicPeak, 0, 0);
  const size_t round = pcm.samples.size();
  pcm.samples.resize(round * static_cast<size_t>(rounds / made));
  for (size_t at = round; at < pcm.samples.size(); at += round) {
    std::copy_n(pcm.samples.begin(), round, pcm.samples.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return pcm;
}

}  // namespace

PcmClip MusicA(int64_t frames) { return Compose(kStyleA, frames); }
PcmClip MusicB(int64_t frames) { return Compose(kStyleB, frames); }

}  // namespace dz::desktop::synth
