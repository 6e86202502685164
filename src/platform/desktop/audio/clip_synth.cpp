/*
 * Turns a clip's kind and length into samples by looking the kind up in one table of recipe
 * functions, with a beep as the fallback. The length is first converted to a bounded frame count,
 * which is all a recipe receives.
 */
#include "platform/desktop/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/desktop/audio/synth_tools.h"
#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

struct Recipe {
  std::string_view kind;
  PcmClip (*make)(int64_t frames);
};

// Names match exactly, case included. An entry here is enough for both IsSynthKind and
// SynthesizeClip to know a kind.
constexpr Recipe kRecipes[] = {
    {"coin", synth::Coin},         {"click", synth::Click},    {"swing", synth::Swing},
    {"hit", synth::Hit},           {"grab", synth::Grab},      {"steal", synth::Steal},
    {"confetti", synth::Confetti}, {"music_a", synth::MusicA}, {"music_b", synth::MusicB},
    {"purchase", synth::Purchase}, {"place", synth::Place},     {"sell", synth::Sell},
    {"stolen", synth::Stolen},
};

const Recipe* FindRecipe(std::string_view kind) {
  for (const Recipe& recipe : kRecipes) {
    if (recipe.kind == kind) return &recipe;
  }
  return nullptr;
}

// The kinds already reported as unknown: a missing recipe is worth one line, not one a play.
bool FirstTimeUnknown(std::string_view kind) {
  // Owns copies of the names, since a view may not outlive the call; the transparent comparison
  // looks a view up without building a string.
  static std::set<std::string, std::less<>> reported;
  if (reported.contains(kind)) return false;
  reported.emplace(kind);
  return true;
}

}  // namespace

int64_t ClipFrameCount(float lengthSeconds) {
  if (!(lengthSeconds > 0)) return 1;  // NaN lands here too
  const double seconds = std::min(lengthSeconds, kMaxSynthSeconds);
  // A length of 0.00001 s is 0.44 frames and would round to 0; the recipes divide by the frame
  // count, so it must stay at 1 or more.
  return std::max<int64_t>(1, synth::Frames(seconds));
}

bool IsSynthKind(std::string_view kind) { return FindRecipe(kind) != nullptr; }

PcmClip SynthesizeClip(std::string_view kind, float lengthSeconds) {
  if (lengthSeconds > kMaxSynthSeconds) {
    Log::Warning(fmt::format("Audio: a '{}' clip of {} s is cut to {} s.", kind, lengthSeconds,
                             kMaxSynthSeconds));
  }
  const int64_t frames = ClipFrameCount(lengthSeconds);
  if (const Recipe* recipe = FindRecipe(kind)) return recipe->make(frames);
  if (FirstTimeUnknown(kind)) {
    Log::Warning(
        fmt::format("Audio: no sound is made for the clip kind '{}'; it plays a soft beep.", kind));
  }
  return synth::Beep(frames);
}

}  // namespace dz::desktop
