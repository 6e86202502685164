/*
 * Checks the box of world space that the sun's shadow map covers, by projecting points through its
 * light matrix and looking at the clip coordinates. One pair of tests asks which points and which
 * bounding spheres fall into the box. The others ask how the box shifts when its focus moves by
 * centimetres, and where that focus lies for a given camera.
 */
#include "platform/desktop/render/sun_shadow.h"

#include <gtest/gtest.h>

namespace dz::desktop {
namespace {

Vec3 InMap(const SunShadowBox& box, Vec3 world) { return box.lightViewProjection.MultiplyPoint(world); }

// Clip space runs from -1 to 1 on each axis, depth included; a point exactly on the border counts
// as inside.
bool IsInside(Vec3 p) {
  return p.x >= -1 && p.x <= 1 && p.y >= -1 && p.y <= 1 && p.z >= -1 && p.z <= 1;
}

TEST(SunShadowTest, TheBoxHoldsTheSquareAroundTheFocusAndWhatStandsOnIt) {
  // The second light is parallel to the Y axis, where a light basis built with Y as its up vector
  // would collapse; the third comes in low.
  for (Vec3 light : {Vec3{-0.35f, -1, 0.45f}, Vec3{0, -1, 0}, Vec3{1, -0.3f, 0}}) {
    const SunShadowBox box = FitSunShadow({10, 0, -4}, light, 20, 2048);
    EXPECT_TRUE(IsInside(InMap(box, {10, 0, -4}))) << light.x;
    EXPECT_TRUE(IsInside(InMap(box, {10, 8, -4}))) << light.x;  // a tall thing's top
    EXPECT_TRUE(IsInside(InMap(box, {10 + 12, 0, -4 + 12}))) << light.x;
    EXPECT_FALSE(IsInside(InMap(box, {10 + 80, 0, -4}))) << light.x;
    // Nearer the sun is nearer in the map's depth.
    const Vec3 top = InMap(box, Vec3{10, 0, -4} - Normalized(light) * 5);
    EXPECT_LT(top.z, InMap(box, {10, 0, -4}).z) << light.x;
  }
}

TEST(SunShadowTest, OnlySpheresThatTouchTheBoxCastIntoIt) {
  const Vec3 light{-0.35f, -1, 0.45f};
  const SunShadowBox box = FitSunShadow({10, 0, -4}, light, 20, 1024);
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    bool reaches;
  };
  // With a reach of 20 the radius decides: 80 m out, a radius of 1 comes no closer than 79 m,
  // while 70 comes to 10 m. At 28 m a radius of 10 comes to 18 m.
  const Case cases[] = {
      {"at the focus", {10, 0, -4}, 0.5f, true},
      {"a tall thing's top", {10, 8, -4}, 0.5f, true},
      {"far beside it", {10 + 80, 0, -4}, 1, false},
      {"far beside it but large enough to reach in", {10 + 80, 0, -4}, 70, true},
      {"just beside it, its edge inside", {10 + 28, 0, -4}, 10, true},
      {"far behind the camera", {10, 0, -4 - 90}, 2, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReachesShadowBox(box, c.centre, c.radius), c.reaches) << c.what;
  }
}

TEST(SunShadowTest, TheBoxMovesByWholeTexels) {
  const int size = 1024;
  const float reach = 16;
  const Vec3 light{-0.35f, -1, 0.45f};
  const SunShadowBox a = FitSunShadow({0, 0, 0}, light, reach, size);
  const SunShadowBox b = FitSunShadow({0.013f, 0, 0.021f}, light, reach, size);
  // A fixed point lands at the same place within a texel, shifted by a whole number of them.
  const Vec3 p{3, 1, 2};
  // Clip space is 2 units wide, so 1024 texels make 512 to the unit.
  const float texels = size / 2.0f;  // clip units to texels
  const float dx = (InMap(b, p).x - InMap(a, p).x) * texels;
  const float dy = (InMap(b, p).y - InMap(a, p).y) * texels;
  // A shift by part of a texel would make still shadows shimmer at their edges while the camera
  // moves.
  EXPECT_NEAR(dx, std::round(dx), 1e-2f);
  EXPECT_NEAR(dy, std::round(dy), 1e-2f);
}

TEST(SunShadowTest, TheFocusLiesAheadOfTheCameraOnItsLevel) {
  const Vec3 focus = ShadowFocusFor({0, 10, 0}, Normalized(Vec3{0, -1, 1}), 20);
  EXPECT_NEAR(focus.y, 10, 1e-5f);
  EXPECT_NEAR(focus.z, 10, 1e-4f);
  EXPECT_NEAR(focus.x, 0, 1e-5f);
  // Looking straight down: right below.
  const Vec3 below = ShadowFocusFor({2, 10, 3}, {0, -1, 0}, 20);
  // This view direction has no horizontal part to step along, and normalising that part would
  // divide by zero.
  EXPECT_NEAR(below.x, 2, 1e-5f);
  EXPECT_NEAR(below.z, 3, 1e-5f);
}

}  // namespace
}  // namespace dz::desktop
