// The shapes of motion the world's effects share, as plain functions of time: where a
// particle of a burst flies, how an effect fades at the end of its life, how a number is
// read off a label. Pure maths, no objects.
#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/math.h"

namespace dz::effects {

// The direction particle `index` of `count` flies off in: spread round the vertical on a
// golden-angle spiral, so that any count covers the cone evenly. spread 0 sends them all
// straight up, 1 out to the horizon. Unit length.
Vec3 BurstDirection(int index, int count, float spread);

// A share in 0.75 .. 1.25 that varies from particle to particle, so that a burst does not
// fly as one rigid shell.
float ParticleVariation(int index);

// Where a particle thrown at `velocity` is after `seconds` under `gravity` (m/s², down).
Vec3 BallisticOffset(Vec3 velocity, float gravity, float seconds);

// 1 until the last `share` of the lifetime, then smoothly down to 0 at its end (and after).
float FadeOut(float seconds, float lifetime, float share);

// 0 at the start, easing out to 1 at the end of the lifetime.
float EaseOut(float seconds, float lifetime);

// The first whole number in `text` (markup and all), e.g. 42 of "<b>42 S</b>"; nothing when
// it has none.
std::optional<int> FirstNumber(std::string_view text);

}  // namespace dz::effects
