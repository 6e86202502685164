/*
 * Synthesises sound clips by kind and length and measures the samples: frame count, peak,
 * loudness, and how the ends behave. Music must loop without an audible seam, while effects must
 * begin and end near zero. The kinds and lengths come partly from the game's own clip list, so a
 * new entry there is checked without touching this code. The remaining tests cover repeatability,
 * unknown kinds and extreme lengths.
 */
#include "platform/desktop/audio/clip_synth.h"
#include "platform/content/content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

constexpr int kFullScale = 32767;

struct Levels {
  int peak = 0;
  double rms = 0;  // of full scale
};

// Needs at least one sample, since the sum is divided by their number. Samples are widened to int
// before abs, so -32768 gives 32768 instead of overflowing 16 bits.
Levels Measure(const PcmClip& pcm) {
  Levels levels;
  double sum = 0;
  for (int16_t s : pcm.samples) {
    levels.peak = std::max(levels.peak, std::abs(static_cast<int>(s)));
    sum += static_cast<double>(s) * s;
  }
  levels.rms = std::sqrt(sum / static_cast<double>(pcm.samples.size())) / kFullScale;
  return levels;
}

// The jump from the last frame back to the first, against the steps the loop takes on
// either side of its seam: a loop that joins well jumps no more than it steps.
void ExpectSeamless(const PcmClip& pcm) {
  // Needs two frames or more, because both neighbours of the seam are read.
  const int64_t last = pcm.frames() - 1;
  for (int c = 0; c < pcm.channels; ++c) {
    const int jump = std::abs(pcm.at(0, c) - pcm.at(last, c));
    const int stepIn = std::abs(pcm.at(1, c) - pcm.at(0, c));
    const int stepOut = std::abs(pcm.at(last, c) - pcm.at(last - 1, c));
    // With steps of 100 and 150 beside the seam, a jump of up to 2 × 150 + 64 = 364 passes. The 64
    // keeps a quiet, nearly flat seam from failing on tiny differences. The second limit, 32767 /
    // 50 = 655, stops a steep waveform from excusing a large jump.
    EXPECT_LE(jump, 2 * std::max(stepIn, stepOut) + 64) << "channel " << c;
    EXPECT_LE(jump, kFullScale / 50) << "channel " << c;
  }
}

TEST(ClipSynthTest, EveryClipTheGameShipsSoundsForItsWholeLengthWithinRange) {
  const auto file = ContentPaths::BuiltIn() / "audio" / "clips.json";
  const std::optional<nlohmann::json> root = ReadJsonFile(file);
  // Stops here if the list is missing or unreadable, since the lines below dereference it.
  ASSERT_TRUE(root && root->contains("clips"));
  ASSERT_FALSE((*root)["clips"].empty());
  for (const nlohmann::json& entry : (*root)["clips"]) {
    const std::string kind = entry.at("kind").get<std::string>();
    const float length = entry.at("length").get<float>();
    SCOPED_TRACE(kind);
    EXPECT_TRUE(IsSynthKind(kind)) << "it would only beep";

    const PcmClip pcm = SynthesizeClip(kind, length);
    EXPECT_EQ(pcm.frames(), std::llround(length * kSynthRate));
    EXPECT_EQ(pcm.samples.size(), static_cast<size_t>(pcm.frames() * pcm.channels));
    const Levels levels = Measure(pcm);
    // The peak has to lie between 8192 and 29490, and the rms floor catches a clip that is one
    // short spike in near silence.
    EXPECT_GT(levels.peak, kFullScale / 4);
    EXPECT_LE(levels.peak, kFullScale * 9 / 10) << "no headroom left";
    EXPECT_GT(levels.rms, 0.01);

    if (kind.starts_with("music")) {
      EXPECT_EQ(pcm.channels, 2);
      ExpectSeamless(pcm);
    } else {
      // An effect starts and ends at rest, or it clicks.
      EXPECT_EQ(pcm.channels, 1);
      EXPECT_LE(std::abs(pcm.at(0, 0)), 8);
      EXPECT_LE(std::abs(pcm.at(pcm.frames() - 1, 0)), 8);
    }
  }
}

// Odd lengths matter because a loop whose waves do not fit a whole number of times would jump at
// the seam.
TEST(ClipSynthTest, MusicLoopsJoinAtAnyLength) {
  for (const char* kind : {"music_a", "music_b"}) {
    for (float length : {0.7f, 5.3f, 13.0f}) {
      SCOPED_TRACE(::testing::Message() << kind << " " << length << " s");
      const PcmClip pcm = SynthesizeClip(kind, length);
      ASSERT_EQ(pcm.frames(), std::llround(length * kSynthRate));
      EXPECT_GT(Measure(pcm).rms, 0.01);
      ExpectSeamless(pcm);
    }
  }
}

TEST(ClipSynthTest, TheSameClipIsMadeSampleForSampleAndKindsDiffer) {
  for (const char* kind : {"confetti", "swing", "hit", "music_b"}) {
    SCOPED_TRACE(kind);
    // Two separate calls must agree exactly, so no unseeded randomness or state left by an earlier
    // call may reach the samples.
    EXPECT_EQ(SynthesizeClip(kind, 1.5f).samples, SynthesizeClip(kind, 1.5f).samples);
  }
  EXPECT_NE(SynthesizeClip("coin", 0.3f).samples, SynthesizeClip("grab", 0.3f).samples);
  EXPECT_NE(SynthesizeClip("music_a", 4.0f).samples, SynthesizeClip("music_b", 4.0f).samples);
}

TEST(ClipSynthTest, AnUnknownKindBeepsSoftlyAndIsReportedOnce) {
  LogCapture log;
  const PcmClip first = SynthesizeClip("kazoo_for_the_beep_test", 0.6f);
  const PcmClip again = SynthesizeClip("kazoo_for_the_beep_test", 0.6f);

  EXPECT_FALSE(IsSynthKind("kazoo_for_the_beep_test"));
  // Both calls above use the same unknown kind, yet one log line is expected. The name is peculiar
  // to this test, so that no other test can have used up its single report.
  EXPECT_EQ(log.Count("kazoo_for_the_beep_test"), 1);
  EXPECT_EQ(first.samples, again.samples);
  EXPECT_EQ(first.frames(), std::llround(0.6 * kSynthRate));
  const Levels levels = Measure(first);
  EXPECT_GT(levels.peak, kFullScale / 10);
  EXPECT_LT(levels.peak, kFullScale * 4 / 10);
}

// 0.35 s gives 15435 frames, which is 44100 a second. Lengths beyond the maximum, infinity
// included, are cut to kMaxSynthSeconds; a tiny length and NaN both end at one frame.
TEST(ClipSynthTest, FrameCountsStayWithinBounds) {
  const struct {
    float length;
    int64_t frames;
  } kCases[] = {
      {0.35f, 15435},
      {1e-6f, 1},  // never an empty clip
      {kMaxSynthSeconds, static_cast<int64_t>(kMaxSynthSeconds) * kSynthRate},
      {1e9f, static_cast<int64_t>(kMaxSynthSeconds) * kSynthRate},
      {std::numeric_limits<float>::infinity(), static_cast<int64_t>(kMaxSynthSeconds) * kSynthRate},
      {std::numeric_limits<float>::quiet_NaN(), 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ClipFrameCount(c.length), c.frames) << c.length;
  }
}

}  // namespace
}  // namespace dz::desktop
