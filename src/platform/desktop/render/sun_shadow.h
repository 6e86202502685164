// Where the sun's shadow map lies: an orthographic box along the light, a square of
// 2 x reach metres across around a focus in front of the camera (where the player stands),
// deep enough to hold what casts into it. The box moves by whole texels of the map, so that
// shadow edges stay put while the camera moves instead of crawling.
#pragma once

#include "platform/foundation/math.h"

namespace dz::desktop {

struct SunShadowBox {
  Mat4 lightViewProjection;  // world to the map's clip space (-1..1 on each axis)
  Vec3 focus;                // the square's centre
  float reach = 0;           // half the square's width, metres
};

// `lightDirection` is the way the light travels (any length but zero); mapSize in texels.
SunShadowBox FitSunShadow(Vec3 focus, Vec3 lightDirection, float reach, int mapSize);

// Whether a sphere can cast into the box's map (or be cut by its depth range): what lies
// wholly beside it would only cost its vertices.
bool ReachesShadowBox(const SunShadowBox& box, Vec3 centre, float radius);

// The focus for a camera: along its view, a little way ahead, so that the square covers
// what is seen near the player rather than behind the camera.
Vec3 ShadowFocusFor(Vec3 cameraPosition, Vec3 cameraForward, float reach);

}  // namespace dz::desktop
