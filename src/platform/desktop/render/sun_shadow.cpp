#include "platform/desktop/render/sun_shadow.h"

#include <cmath>

namespace dz::desktop {

SunShadowBox FitSunShadow(Vec3 focus, Vec3 lightDirection, float reach, int mapSize) {
  const Vec3 along = Normalized(lightDirection);
  // A sun straight overhead would make world up useless as the box's up.
  const Vec3 up = std::abs(along.y) > 0.99f ? Vec3::forward() : Vec3::up();
  const Mat4 turn = Mat4::LookAt(Vec3::zero(), along, up);
  // The focus in the light's frame, its sideways place rounded to whole texels.
  const Vec3 inLight = turn.MultiplyPoint3x4(focus);
  const float texel = 2 * reach / static_cast<float>(mapSize > 0 ? mapSize : 1);
  const float x = std::round(inLight.x / texel) * texel;
  const float y = std::round(inLight.y / texel) * texel;
  // Depth: as far toward the sun as across, so that tall things beside the square still cast.
  const float depth = 2 * reach;
  Mat4 shift;
  shift(0, 3) = -x;
  shift(1, 3) = -y;
  shift(2, 3) = -(inLight.z + depth);  // the focus in the middle of 0..2 x depth ahead
  Mat4 box;
  box(0, 0) = 1 / reach;
  box(1, 1) = 1 / reach;
  box(2, 2) = -1 / depth;  // view depth 0..2 depth to -1..1
  box(2, 3) = -1;
  SunShadowBox result;
  result.lightViewProjection = box * shift * turn;
  result.focus = focus;
  result.reach = reach;
  return result;
}

bool ReachesShadowBox(const SunShadowBox& box, Vec3 centre, float radius) {
  // The box's clip space is a square of half width `reach` across, and deeper along the
  // light: a margin in reach units is enough on every axis.
  const Vec3 at = box.lightViewProjection.MultiplyPoint3x4(centre);
  const float margin = 1 + (box.reach > 0 ? radius / box.reach : 0);
  return std::abs(at.x) <= margin && std::abs(at.y) <= margin && std::abs(at.z) <= margin;
}

Vec3 ShadowFocusFor(Vec3 cameraPosition, Vec3 cameraForward, float reach) {
  Vec3 flat{cameraForward.x, 0, cameraForward.z};
  const float length = Magnitude(flat);
  flat = length > 1e-4f ? flat / length : Vec3::zero();
  return cameraPosition + flat * (0.5f * reach);
}

}  // namespace dz::desktop
