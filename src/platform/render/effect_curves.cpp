/*
 * Stateless formulas for effects: particle directions, motion and fades, plus a reader for the
 * first number in a label. Results depend only on the arguments, so an effect can be recomputed
 * for any moment.
 */
#include "platform/render/effect_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace dz::effects {

Vec3 BurstDirection(int index, int count, float spread) {
  constexpr float kGoldenAngle = 2.39996323f;  // radians
  const float share = count > 1 ? (static_cast<float>(index) + 0.5f) / static_cast<float>(count) : 0.5f;
  // The square root evens out the spread, as rings further from the axis have more room; spread 1
  // reaches almost 90 degrees from up.
  const float tilt = std::clamp(spread, 0.0f, 1.0f) * std::numbers::pi_v<float> * 0.5f * std::sqrt(share);
  const float turn = kGoldenAngle * static_cast<float>(index);
  return {std::sin(tilt) * std::cos(turn), std::cos(tilt), std::sin(tilt) * std::sin(turn)};
}

float ParticleVariation(int index) {
  // A fixed scramble of the index (Knuth's multiplicative hash), read as 0..1.
  const uint32_t h = static_cast<uint32_t>(index) * 2654435761u;
  // The top 24 bits give a factor from 0.75 to just under 1.25.
  return 0.75f + 0.5f * static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

Vec3 BallisticOffset(Vec3 velocity, float gravity, float seconds) {
  return velocity * seconds + Vec3{0, -0.5f * gravity * seconds * seconds, 0};
}

float FadeOut(float seconds, float lifetime, float share) {
  // Written as a negation so that NaN is caught too.
  if (!(lifetime > 0)) return 0;
  const float start = lifetime * (1 - std::clamp(share, 0.0f, 1.0f));
  if (seconds <= start) return 1;
  if (seconds >= lifetime) return 0;
  // With share 0, start equals lifetime and the returns above prevent a division by zero.
  const float t = (seconds - start) / (lifetime - start);
  return 1 - t * t * (3 - 2 * t);
}

float EaseOut(float seconds, float lifetime) {
  if (!(lifetime > 0)) return 1;
  const float t = std::clamp(seconds / lifetime, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t);
}

std::optional<int> FirstNumber(std::string_view text) {
  bool inTag = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Digits inside tags are skipped: "<size=20>42 S" gives 42.
    if (c == '<') inTag = true;
    if (c == '>') inTag = false;
    if (inTag || c < '0' || c > '9') continue;
    int value = 0;
    // The limit stops before value can overflow an int.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000000; ++i) {
      value = value * 10 + (text[i] - '0');
    }
    return value;
  }
  return std::nullopt;
}

}  // namespace dz::effects
