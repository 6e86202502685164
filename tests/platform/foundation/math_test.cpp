/*
 * Pins down the conventions and edge cases of the math types: rotations, matrices, scalar helpers,
 * vectors and colours. The space is left-handed, a positive yaw turns forward to right, Euler
 * angles apply z, then x, then y, and projection follows OpenGL clip space. Most checks run over
 * small tables of inputs and expected results, compared within a tolerance where rounding is
 * expected and exactly where a value must land on its target. Degenerate input, such as a zero
 * axis or a singular matrix, has a defined neutral result, and some of it also logs a warning.
 */
#include "platform/foundation/math.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/foundation/log.h"

namespace dz {
namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
  // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both vectors when they
  // differ.
  if (Approximately(actual, expected, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameRotation(Quat actual, Quat expected) {
  // Equality of quaternions here means the same rotation within a tolerance, so q and -q pass.
  // Checks that need matching components use IsExactlyEqual.
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotations differ by " << Angle(actual, expected) << " degrees; got (" << actual.x
         << ", " << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

// ---- Rotations --------------------------------------------------------------------------

TEST(MathRotation, TurnsBasisVectorsTheLeftHandedWay) {
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 input;
    Vec3 expected;
  };
  // For roll then yaw, the roll takes up to left and the yaw takes left to forward; yawing first
  // would leave up alone and the roll would end at left. For roll then pitch, left lies on the
  // pitch axis and stays put.
  const Case cases[] = {
      {"yaw +90 turns forward to right", Quat::Euler(0, 90, 0), Vec3::forward(), Vec3::right()},
      {"yaw -90 turns forward to left", Quat::Euler(0, -90, 0), Vec3::forward(), Vec3::left()},
      {"yaw 180 turns forward to back", Quat::Euler(0, 180, 0), Vec3::forward(), Vec3::back()},
      {"yaw +90 turns right to back", Quat::AngleAxis(90, Vec3::up()), Vec3::right(), Vec3::back()},
      {"pitch +90 turns forward to down", Quat::Euler(90, 0, 0), Vec3::forward(), Vec3::down()},
      {"roll +90 turns right to up", Quat::Euler(0, 0, 90), Vec3::right(), Vec3::up()},
      // These two only hold when z applies first, then x, then y.
      {"roll then yaw", Quat::Euler(0, 90, 90), Vec3::up(), Vec3::forward()},
      {"roll then pitch", Quat::Euler(90, 0, 90), Vec3::up(), Vec3::left()},
      {"zero axis is no rotation", Quat::AngleAxis(45, Vec3::zero()), Vec3{1, 2, 3}, Vec3{1, 2, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.name;
  }
  // The right-hand factor of a product acts first, so the roll about forward is written last.
  EXPECT_TRUE(SameRotation(Quat::Euler(Vec3{10, 20, 30}),
                           Quat::AngleAxis(20, Vec3::up()) * Quat::AngleAxis(10, Vec3::right()) *
                               Quat::AngleAxis(30, Vec3::forward())));
}

TEST(MathRotation, EulerAnglesReadBackWhatWasSet) {
  // Pitch within (-90, 90): the same angles come back, wrapped into [0, 360).
  struct Case {
    Vec3 set;
    Vec3 read;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, 200, 10}, {330, 200, 10}},
      {{10, -10, -170}, {10, 350, 190}},
      {{45, 359, 1}, {45, 359, 1}},
      {{89.5f, 20, 30}, {89.5f, 20, 30}},
      {{-89.5f, 20, 30}, {270.5f, 20, 30}},
      {{0, -0.001f, 0}, {0, 359.999f, 0}},
  };
  for (const Case& c : cases) {
    Vec3 read = EulerAngles(Quat::Euler(c.set));
    // The range needs its own check, because DeltaAngle below would also accept 360 for 0 or -30
    // for 330.
    for (float angle : {read.x, read.y, read.z}) {
      EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
    }
    // Comparing on the circle keeps a tiny error around zero small: 359.9995 against 0 is off by
    // 0.0005, not by almost a full turn.
    EXPECT_NEAR(Mathf::DeltaAngle(read.x, c.read.x), 0, 2e-3f) << c.set.x;
    EXPECT_NEAR(Mathf::DeltaAngle(read.y, c.read.y), 0, 2e-3f) << c.set.y;
    EXPECT_NEAR(Mathf::DeltaAngle(read.z, c.read.z), 0, 2e-3f) << c.set.z;
  }
  // Straight up or down (gimbal lock) and pitch beyond 90 have other, equivalent angles:
  // the rotation must survive the round trip.
  const Vec3 others[] = {{90, 30, 40}, {-90, 30, 40}, {120, 10, 20}, {200, 300, 100}};
  // For example, pitch 120, yaw 10, roll 20 is the same rotation as pitch 60, yaw 190, roll 200,
  // so the angles themselves can't be compared.
  for (Vec3 set : others) {
    Quat rotation = Quat::Euler(set);
    Vec3 read = EulerAngles(rotation);
    for (float angle : {read.x, read.y, read.z}) {
      EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
    }
    EXPECT_TRUE(SameRotation(Quat::Euler(read), rotation)) << set.x << " " << set.y;
  }
}

TEST(MathRotation, LookRotationLooksAlongTheDirection) {
  // Up, down and the almost vertical last entry are parallel, or nearly so, to the usual up
  // direction, where a plain cross product would have next to no length.
  const Vec3 directions[] = {Vec3::forward(),    Vec3::right(), Vec3::back(), Vec3{1, 2, 3},
                             Vec3{-1, 0.5f, -2}, Vec3::up(),    Vec3::down(), Vec3{1e-6f, 1, 0}};
  for (Vec3 d : directions) {
    Quat look = Quat::LookRotation(d);
    EXPECT_NEAR(Dot(look, look), 1, 1e-5f);
    EXPECT_TRUE(Near(look * Vec3::forward(), Normalized(d)));
    // Level and upright are only checked away from the vertical, where up still fixes the roll.
    // {1, 2, 3} has a unit y of about 0.53 and is checked; straight up is not.
    if (std::fabs(Normalized(d).y) < 0.99f) {
      EXPECT_NEAR((look * Vec3::right()).y, 0, 1e-5f) << "no roll";
      EXPECT_GT((look * Vec3::up()).y, 0) << "stays upright";
    }
  }
  EXPECT_TRUE(IsExactlyEqual(Quat::LookRotation(Vec3::zero()), Quat::identity()));
  // With right given as the up direction, the rotation still looks forward but is rolled until its
  // own up points right.
  EXPECT_TRUE(Near(Quat::LookRotation(Vec3::forward(), Vec3::right()) * Vec3::up(), Vec3::right()));
}

TEST(MathRotation, FromToRotationTurnsOneDirectionOntoTheOther) {
  struct Case {
    Vec3 from, to;
  };
  // Opposite directions have a zero cross product and no single turning axis, so the test asks
  // only that from lands on to. The last pair differs in length alone, which must not matter.
  const Case cases[] = {
      {Vec3::forward(), Vec3::right()}, {Vec3::up(), {1, 1, 0}},       {{1, 2, 3}, {-3, 0.5f, 2}},
      {Vec3::forward(), Vec3::back()},  {Vec3::right(), Vec3::left()}, {Vec3::up(), Vec3::down()},
      {{1, 2, 3}, {-1, -2, -3}},        {{2, 0, 0}, {5, 0, 0}},
  };
  for (const Case& c : cases) {
    Quat turn = Quat::FromToRotation(c.from, c.to);
    // The dot product with itself is the squared length, so this checks for a unit quaternion.
    EXPECT_NEAR(Dot(turn, turn), 1, 1e-5f);
    EXPECT_TRUE(Near(turn * Normalized(c.from), Normalized(c.to)));
  }
  EXPECT_TRUE(IsExactlyEqual(Quat::FromToRotation(Vec3::zero(), Vec3::up()), Quat::identity()));
}

TEST(MathRotation, SlerpTakesTheShorterArcAndClamps) {
  Quat a = Quat::identity();
  Quat b = Quat::Euler(0, 90, 0);
  // The same rotation as b with every sign flipped. Its dot product with a is negative, so a Slerp
  // that ignored the sign would go the long way and be at yaw -135 halfway, not 45.
  Quat negatedB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Slerp(a, negatedB, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Slerp(a, b, 0.25f), Quat::Euler(0, 22.5f, 0)));
  // 270° one way is 90° the other way.
  EXPECT_TRUE(SameRotation(Slerp(a, Quat::Euler(0, 270, 0), 0.5f), Quat::Euler(0, -45, 0)));
  // Factors outside 0 to 1 stop at the ends instead of turning on past them.
  EXPECT_TRUE(SameRotation(Slerp(a, b, 2), b));
  EXPECT_TRUE(SameRotation(Slerp(a, b, -1), a));
  EXPECT_TRUE(SameRotation(Lerp(a, negatedB, 0.5f), Quat::Euler(0, 45, 0)));
  // For rotations this close, the sine that the slerp formula divides by is almost zero; the
  // result must still be a finite rotation between the two.
  Quat nearlyA = Quat::Euler(0, 0.01f, 0);
  EXPECT_TRUE(SameRotation(Slerp(a, nearlyA, 0.5f), Quat::Euler(0, 0.005f, 0)));
}

TEST(MathRotation, InverseUndoesTheRotation) {
  const Quat rotations[] = {Quat::Euler(10, 20, 30), Quat::AngleAxis(123, {1, -2, 0.5f}),
                            Quat::Euler(0, 180, 0)};
  for (Quat q : rotations) {
    // Both orders are checked, since quaternion products don't commute in general.
    EXPECT_TRUE(SameRotation(q * Inverse(q), Quat::identity()));
    EXPECT_TRUE(SameRotation(Inverse(q) * q, Quat::identity()));
    EXPECT_TRUE(Near(Inverse(q) * (q * Vec3{1, 2, 3}), Vec3{1, 2, 3}));
  }
  EXPECT_TRUE(
      SameRotation(Inverse(Quat::AngleAxis(30, Vec3::up())), Quat::AngleAxis(-30, Vec3::up())));
}

TEST(MathRotation, AngleRotateTowardsAndEquality) {
  Quat target = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Angle(Quat::identity(), target), 90, 1e-3f);
  Quat current = Quat::identity();
  // Steps of 40 towards 90: 40, 80, then only 10 is left, so the third step is cut short and the
  // fourth stays put.
  const float expected[] = {40, 80, 90, 90};
  for (float degrees : expected) {
    current = RotateTowards(current, target, 40);
    EXPECT_TRUE(SameRotation(current, Quat::Euler(0, degrees, 0))) << degrees;
  }
  EXPECT_TRUE(IsExactlyEqual(current, target)) << "lands exactly on the target";

  Quat q = Quat::Euler(10, 20, 30);
  EXPECT_TRUE(q == Quat(-q.x, -q.y, -q.z, -q.w)) << "q and -q are the same rotation";
  EXPECT_FALSE(IsExactlyEqual(q, Quat(-q.x, -q.y, -q.z, -q.w)));
  // The tolerance of == lies somewhere between 0.05 degrees, which counts as equal, and 1 degree,
  // which doesn't.
  EXPECT_TRUE(Quat::Euler(0, 0.05f, 0) == Quat::identity()) << "within the tolerance";
  EXPECT_TRUE(Quat::Euler(0, 1, 0) != Quat::identity());
}

// ---- Matrices ---------------------------------------------------------------------------

struct Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};
// The identity, a general placement with uneven scale, and a mirroring one whose x scale of -1
// makes the determinant negative. A test below picks entries 1 and 2 by index, so their order
// matters.
const Placement kPlacements[] = {
    {{0, 0, 0}, Quat::identity(), {1, 1, 1}},
    {{1, -2, 3}, Quat::Euler(10, 20, 30), {2, 0.5f, 3}},
    {{-5, 0, 12}, Quat::AngleAxis(200, {1, 1, -1}), {-1, 1, 1}},
};

TEST(MathMatrix, TrsTimesItsInverseIsIdentity) {
  for (const Placement& p : kPlacements) {
    Mat4 trs = Mat4::TRS(p.position, p.rotation, p.scale);
    EXPECT_TRUE(Approximately(trs * Inverse(trs), Mat4::identity()));
    EXPECT_TRUE(Approximately(Inverse(trs) * trs, Mat4::identity()));
    // Inverting twice adds up more rounding, so the tolerance is wider here.
    EXPECT_TRUE(Approximately(Inverse(Inverse(trs)), trs, 1e-4f));
  }
}

TEST(MathMatrix, TrsScalesThenRotatesThenMoves) {
  const Vec3 point{0.5f, -1, 2};
  for (const Placement& p : kPlacements) {
    Mat4 trs = Mat4::TRS(p.position, p.rotation, p.scale);
    // The reference result is built without a matrix. For the mirrored placement, (0.5, -1, 2) is
    // first scaled to (-0.5, -1, 2), then rotated, then moved.
    Vec3 expected = p.position + p.rotation * Scale(p.scale, point);
    EXPECT_TRUE(Near(trs.MultiplyPoint(point), expected, 1e-4f));
    EXPECT_TRUE(Near(trs.MultiplyPoint3x4(point), expected, 1e-4f));
    // A vector is a direction, so the position must not be added.
    EXPECT_TRUE(Near(trs.MultiplyVector(point), p.rotation * Scale(p.scale, point), 1e-4f));
  }
  Mat4 a = Mat4::TRS(kPlacements[1].position, kPlacements[1].rotation, kPlacements[1].scale);
  Mat4 b = Mat4::TRS(kPlacements[2].position, kPlacements[2].rotation, kPlacements[2].scale);
  EXPECT_TRUE(Near((a * b).MultiplyPoint(point), a.MultiplyPoint(b.MultiplyPoint(point)), 1e-4f))
      << "a * b applies b first";
}

TEST(MathMatrix, SingularMatrixHasNoInverse) {
  // A y scale of 0 flattens space onto a plane, which can't be undone: the determinant is 1 * 0 *
  // 1 = 0.
  Mat4 flat = Mat4::TRS({1, 2, 3}, Quat::identity(), {1, 0, 1});
  EXPECT_EQ(Determinant(flat), 0);
  EXPECT_FALSE(TryInverse(flat).has_value());
  // Inverse has no way to report failure in its return type, so a singular matrix gives all zeros;
  // TryInverse is the form that tells the caller.
  Mat4 zero = Inverse(flat);
  for (float element : zero.m) EXPECT_EQ(element, 0);
  // Rotation and position don't change volume, so the determinant is the product of the scales, 2
  // * 3 * 4 = 24.
  EXPECT_NEAR(Determinant(Mat4::TRS({}, Quat::Euler(1, 2, 3), {2, 3, 4})), 24, 1e-4f);
}

TEST(MathMatrix, CameraMatricesFollowOpenGlClipSpace) {
  const Vec3 eye{1, 2, 3};
  const float near = 0.5f, far = 100;
  Mat4 view = Mat4::LookAt(eye, eye + Vec3::forward() * 10);
  Mat4 viewProjection = Mat4::Perspective(60, 2, near, far) * view;

  Vec3 centre = viewProjection.MultiplyPoint(eye + Vec3::forward() * 10);
  EXPECT_NEAR(centre.x, 0, 1e-5f);
  EXPECT_NEAR(centre.y, 0, 1e-5f);
  // Depth must run from -1 at the near plane to 1 at the far plane. MultiplyPoint has to divide by
  // w for this to come out.
  EXPECT_NEAR(viewProjection.MultiplyPoint(eye + Vec3::forward() * near).z, -1, 1e-4f);
  EXPECT_NEAR(viewProjection.MultiplyPoint(eye + Vec3::forward() * far).z, 1, 1e-4f);
  // The top edge of a 60° view at distance 10 is tan(30°) * 10 up; the right edge twice
  // as far right with aspect 2.
  float halfHeight = std::tan(30 * Mathf::kDeg2Rad) * 10;
  Vec3 topRight = viewProjection.MultiplyPoint(eye + Vec3{2 * halfHeight, halfHeight, 10});
  EXPECT_NEAR(topRight.x, 1, 1e-4f);
  EXPECT_NEAR(topRight.y, 1, 1e-4f);

  const Vec3 target{-4, 0, 7};
  // The view looks along its own -z while the world's forward is +z, so the inverse of the
  // camera's placement needs its z axis negated. Setting one element is enough because the matrix
  // starts as the identity.
  Mat4 flip;
  flip(2, 2) = -1;
  Mat4 expected = flip * Inverse(Mat4::TRS(eye, Quat::LookRotation(target - eye), Vec3::one()));
  EXPECT_TRUE(Approximately(Mat4::LookAt(eye, target), expected));

  LogCapture log;
  // Equal near and far planes leave a depth range of zero to divide by. The fallback is the
  // identity, compared with a tolerance of 0.
  EXPECT_TRUE(Approximately(Mat4::Perspective(60, 1, 5, 5), Mat4::identity(), 0));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Perspective"));
}

// ---- Scalars ----------------------------------------------------------------------------

TEST(Mathf, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    float value;
    float rounded;
  };
  // 0.49999997 is the largest float below 0.5; adding 0.5 and rounding down would give 1, because
  // the sum itself rounds up. A result of -0 for -0.5 passes, as it compares equal to 0.
  const Case cases[] = {
      {2.5f, 2},        {3.5f, 4},
      {-2.5f, -2},      {-3.5f, -4},
      {0.5f, 0},        {1.5f, 2},
      {-0.5f, 0},       {2.4f, 2},
      {2.6f, 3},        {-2.6f, -3},
      {0.49999997f, 0}, {59.5f, 60},
      {60.5f, 60},      {16777216.0f, 16777216.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mathf::Round(c.value), c.rounded) << c.value;
    EXPECT_EQ(Mathf::RoundToInt(c.value), static_cast<int>(c.rounded)) << c.value;
  }
  EXPECT_EQ(Mathf::FloorToInt(-1.5f), -2);
  EXPECT_EQ(Mathf::CeilToInt(-1.5f), -1);
  // Converting an out-of-range float or a NaN to int is undefined in C++, so RoundToInt must catch
  // these first: it stops at the int limits and turns NaN into 0.
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
  EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);
}

TEST(Mathf, AnglesWrapAndTakeTheShorterWay) {
  struct Case {
    float current, target, delta;
  };
  // The difference is taken the short way: 0 to -190 is the same as 0 to 170. An exact half turn
  // comes out as +180, so 540 gives 180 and not -180.
  const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180},
                        {0, 540, 180}, {-720, 90, 90}, {0, -190, 170}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f) << c.current;
  }
  // Half of the 20 degree difference is added to 350, and the sum is not wrapped back to 0.
  EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360, 1e-4f);
  // Negative input wraps upwards to 2, where fmod would give -1.
  EXPECT_NEAR(Mathf::Repeat(-1, 3), 2, 1e-6f);
  EXPECT_NEAR(Mathf::Repeat(7.5f, 2.5f), 0, 1e-6f);
  // With length 2 the value climbs to 2 and comes back, so 3 gives 1; 5 is one past a full cycle
  // of 4 and gives 1 again.
  EXPECT_NEAR(Mathf::PingPong(3, 2), 1, 1e-6f);
  EXPECT_NEAR(Mathf::PingPong(5, 2), 1, 1e-6f);
}

TEST(Mathf, SmallHelpersAtTheirBoundaries) {
  // Zero counts as positive, whichever sign bit it carries.
  EXPECT_EQ(Mathf::Sign(0), 1);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1);
  EXPECT_EQ(Mathf::Sign(-2), -1);
  // Equal ends would mean dividing by zero; the answer is 0 even for a value beyond them.
  EXPECT_EQ(Mathf::InverseLerp(3, 3, 5), 0);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 5), 1);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_EQ(Mathf::SmoothStep(0, 1, 0.5f), 0.5f);
  // The curve is 3t² - 2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(Mathf::SmoothStep(0, 1, 0.25f), 3 * 0.0625f - 2 * 0.015625f, 1e-6f);
  EXPECT_EQ(Mathf::SmoothStep(2, 4, 7), 4);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
  // A tolerance that only scaled with the values would shrink to nothing around zero, so a small
  // absolute one is needed too.
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::kEpsilon));
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
  float value = 0;
  // After 0.9 only 0.1 is left, less than a step, so the value is set to 1 and stays there.
  const float steps[] = {0.3f, 0.6f, 0.9f, 1.0f, 1.0f};
  for (float expected : steps) {
    value = Mathf::MoveTowards(value, 1, 0.3f);
    EXPECT_FLOAT_EQ(value, expected);
  }
  EXPECT_EQ(value, 1) << "lands exactly on the target";

  // The target is 5 away, so steps of 2 leave 3, then 1, and the third step arrives.
  const Vec3 target{3, 4, 0};
  Vec3 position = Vec3::zero();
  for (int i = 0; i < 3; ++i) {
    Vec3 next = MoveTowards(position, target, 2);
    EXPECT_LE(Distance(next, position), 2 + 1e-5f);
    EXPECT_LE(Distance(next, target), Distance(position, target));
    position = next;
  }
  EXPECT_EQ(position, target);

  float angle = 350;
  // The short way from 350 to 10 is 20 degrees upwards, so three steps of 7 are enough and the
  // other three must hold the angle still.
  for (int i = 0; i < 6; ++i) angle = Mathf::MoveTowardsAngle(angle, 10, 7);
  EXPECT_NEAR(Mathf::DeltaAngle(angle, 10), 0, 1e-4f);
  EXPECT_LE(angle, 370 + 1e-4f) << "went the short way round";
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  const float dt = 1.0f / 60;
  for (float target : {10.0f, -10.0f}) {
    // SmoothDamp updates velocity through its reference argument and reads it again in the next
    // frame, so it has to live outside the frame loop.
    float value = 0, velocity = 0;
    for (int frame = 0; frame < 600; ++frame) {
      float next = Mathf::SmoothDamp(value, target, velocity, 0.3f, dt);
      ASSERT_LE(std::fabs(target - next), std::fabs(target - value)) << frame;
      ASSERT_GE(next * target, 0) << "stays on the start's side";
      value = next;
    }
    EXPECT_NEAR(value, target, 1e-3f);
  }
  // Arriving fast would carry it past the target: it stops there, at rest.
  float velocity = 100;
  EXPECT_EQ(Mathf::SmoothDamp(0, 1, velocity, 0.3f, 0.1f), 1);
  EXPECT_EQ(velocity, 0);
  Vec3 fastVelocity{0, 0, 100};
  EXPECT_EQ(SmoothDamp(Vec3::zero(), Vec3::forward(), fastVelocity, 0.3f, 0.1f), Vec3::forward());
  EXPECT_EQ(fastVelocity, Vec3::zero());
  // The speed limit holds (within the spring's approximation).
  float value = 0;
  velocity = 0;
  // At 2 units a second, 60 frames cover about 2 of the 100 units, so the target stays far off and
  // the limit matters throughout.
  for (int frame = 0; frame < 60; ++frame) {
    float next = Mathf::SmoothDamp(value, 100, velocity, 0.5f, dt, 2);
    EXPECT_LE((next - value) / dt, 2 * 1.01f) << frame;
    value = next;
  }

  const Vec3 goal{1, 2, 3};
  Vec3 position = Vec3::zero(), velocity3 = Vec3::zero();
  for (int frame = 0; frame < 600; ++frame) {
    position = SmoothDamp(position, goal, velocity3, 0.3f, dt);
    // The dot product turns negative once the position crosses the plane through the goal at right
    // angles to the path from the origin.
    ASSERT_GE(Dot(goal - position, goal), 0) << "never passes the goal, frame " << frame;
  }
  EXPECT_TRUE(Near(position, goal, 1e-3f));
}

// ---- Vectors ----------------------------------------------------------------------------

TEST(MathVector, NormalizeAnglesAndProjections) {
  EXPECT_EQ(Normalized(Vec3::zero()), Vec3::zero());
  // A vector of length 1e-5 itself still counts as zero, so the limit is inclusive.
  EXPECT_EQ(Normalized(Vec3{1e-5f, 0, 0}), Vec3::zero()) << "no longer than 1e-5";
  EXPECT_TRUE(Near(Normalized(Vec3{3, 4, 0}), Vec3{0.6f, 0.8f, 0}));
  EXPECT_EQ(Cross(Vec3::right(), Vec3::up()), Vec3::forward());

  struct Case {
    Vec3 from, to;
    float signedAngle;
  };
  // Seen around up, turning from forward towards right is positive. The last pair differs only in
  // length, which must not affect the angle.
  const Case cases[] = {{Vec3::forward(), Vec3::right(), 90},
                        {Vec3::forward(), Vec3::left(), -90},
                        {Vec3::forward(), {1, 0, 1}, 45},
                        {Vec3::forward(), Vec3::forward() * 3, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(SignedAngle(c.from, c.to, Vec3::up()), c.signedAngle, 1e-3f);
    EXPECT_NEAR(Angle(c.from, c.to), std::fabs(c.signedAngle), 1e-3f);
  }
  // Rounding can push the cosine of opposite vectors just past -1, where acos gives NaN; the
  // answer must still be 180.
  EXPECT_NEAR(Angle(Vec3::forward(), Vec3::back()), 180, 1e-3f);
  EXPECT_EQ(Angle(Vec3::zero(), Vec3::up()), 0);

  // The normal needn't have unit length: the dot product 10 over the squared length 25, times 5,
  // removes exactly the y of 2.
  EXPECT_TRUE(Near(ProjectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
  EXPECT_EQ(ProjectOnPlane({1, 2, 3}, Vec3::zero()), (Vec3{1, 2, 3}));
  // The length is 5, so a limit of 2.5 halves each component; a limit of 6 leaves the vector
  // untouched.
  EXPECT_TRUE(Near(ClampMagnitude(Vec3{3, 4, 0}, 2.5f), {1.5f, 2, 0}));
  EXPECT_EQ(ClampMagnitude(Vec3{3, 4, 0}, 6), (Vec3{3, 4, 0}));
  EXPECT_EQ(Lerp(Vec2{0, 0}, Vec2{2, 4}, 2), (Vec2{2, 4}));
  Vec4 v{1, 2, 3, 4};
  v += 2 * Vec4::one();
  EXPECT_EQ(v, (Vec4{3, 4, 5, 6}));
}

// ---- Colours ----------------------------------------------------------------------------

TEST(MathColor, ReadsHexColours) {
  struct Case {
    const char* text;
    Color color;
  };
  // The leading # is optional, digits may be in either case, and six digits mean an alpha of 1.
  // Alpha 80 is 128 / 255, a little over a half.
  const Case cases[] = {
      {"#FF0000", Color::red()},
      {"#ffffff", Color::white()},
      {"#00FF0080", {0, 1, 0, 128.0f / 255}},
      {"336699", {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
      {"#00000000", Color::clear()},
  };
  for (const Case& c : cases) {
    std::optional<Color> read = ColorFromHex(c.text);
    ASSERT_TRUE(read.has_value()) << c.text;
    EXPECT_EQ(*read, c.color) << c.text;
  }
}

TEST(MathColor, RejectsMalformedHexWithAWarning) {
  // Wrong digit counts on either side of 6 and 8, then bad characters. "#FF 000" has six
  // characters after the #, so only a check of each one can refuse the space.
  const char* bad[] = {"",        "#",         "#FFF",     "#FFFFF",  "#FFFFFFF",
                       "#GG0000", "#FF00001Z", "##FF0000", "#FF 000", "#FF0000FF00"};
  for (const char* text : bad) {
    LogCapture log;
    EXPECT_FALSE(ColorFromHex(text).has_value()) << text;
    EXPECT_EQ(log.Records().size(), 1u) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Color")) << text;
  }
}

TEST(MathColor, WritesHexThatReadsBack) {
  // Alpha is written only when it isn't 1, so red takes six digits and clear takes eight.
  EXPECT_EQ(ToHex(Color::red()), "FF0000");
  EXPECT_EQ(ToHex(Color::clear()), "00000000");
  EXPECT_EQ(ToHex(Color::yellow()), "FFEB04");
  EXPECT_EQ(ToHex({0.2f, 0.4f, 0.6f, 0.5f}), "33669980");
  // 2 is clamped to FF and -1 to 00, and 0.5 * 255 = 127.5 becomes 128, which is 80 in hex.
  EXPECT_EQ(ToHex({2, -1, 0.5f, 1}), "FF0080") << "clamped, and 127.5 rounds to even";
  const Color colours[] = {{0.2f, 0.4f, 0.6f, 0.5f}, Color::gray(), Color::yellow()};
  for (Color c : colours) {
    std::optional<Color> read = ColorFromHex(ToHex(c));
    ASSERT_TRUE(read.has_value());
    // The texts are compared, not the colours: an alpha of 0.5 reads back as 128 / 255, but
    // writing it again must give the same digits.
    EXPECT_EQ(ToHex(*read), ToHex(c));
  }
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
}

}  // namespace
}  // namespace dz
