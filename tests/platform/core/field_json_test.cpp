/*
 * Checks how JSON values become fields: which numbers FitsIn accepts for an integer type, and how
 * vectors, colours and rotations are read and written. One table runs against three integer types,
 * so each row shows where their ranges part. The second test goes through nlohmann's own
 * conversions in both directions and ends with malformed input, which has to throw.
 */
#include "platform/core/field_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace dz {
namespace {

TEST(FieldJson, WholeNumbersFitTheirTypeUpToItsLimitsOnly) {
  using nlohmann::json;
  const struct {
    json value;
    bool fitsInt8, fitsUint8, fitsInt64;
  } cases[] = {
      {json(127), true, true, true},
      {json(128), false, true, true},
      {json(-128), true, false, true},
      {json(-129), false, false, true},
      {json(255u), false, true, true},
      {json(256u), false, false, true},
      {json(std::numeric_limits<uint64_t>::max()), false, false, false},
      {json(127.9), true, true, true},   // converts by truncation, in range
      {json(-128.9), true, false, true},
      {json(1e300), false, false, false},
      {json(std::nan("")), false, false, false},
      {json("12"), false, false, false},
      {json(true), false, false, false},
  };
  for (const auto& c : cases) {
    // NaN dumps as null, so a failure traced as null is the NaN row.
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(FitsIn<int8_t>(c.value), c.fitsInt8);
    EXPECT_EQ(FitsIn<uint8_t>(c.value), c.fitsUint8);
    // The uint64_t maximum is the unsigned row that must fail here: cast to int64_t it would turn
    // into -1.
    EXPECT_EQ(FitsIn<int64_t>(c.value), c.fitsInt64);
  }
}

TEST(FieldJson, MathTypesReadTheirFormsAndWriteThemBack) {
  using nlohmann::json;
  const Vec3 v = json::parse("[1, 2.5, -3]").get<Vec3>();
  EXPECT_EQ(json(v), json::parse("[1.0, 2.5, -3.0]"));
  EXPECT_EQ(json(json::parse("[4, 5]").get<Vec2>()), json::parse("[4.0, 5.0]"));

  const Color hex = json("#FF000080").get<Color>();
  EXPECT_FLOAT_EQ(hex.r, 1.0f);
  EXPECT_NEAR(hex.a, 128.0f / 255, 1e-6);
  const Color listed = json::parse("[0, 0.5, 1]").get<Color>();
  EXPECT_FLOAT_EQ(listed.a, 1.0f);  // an alpha left out is opaque
  const Color written = json(listed).get<Color>();  // written as hex: 8 bits a channel
  // 0.5 is 127.5 steps of 255, so either neighbour is half a step away; 1e-6 allows for float
  // error.
  EXPECT_NEAR(written.g, listed.g, 0.5f / 255 + 1e-6f);  // rounded to the nearest step
  EXPECT_FLOAT_EQ(written.b, 1.0f);

  // Euler degrees and a quaternion name the same turn.
  const Quat fromEuler = json::parse("[0, 90, 0]").get<Quat>();
  const Quat fromQuaternion = json::parse("[0, 0.7071068, 0, 0.7071068]").get<Quat>();
  // q and -q are the same turn, hence the absolute value.
  EXPECT_NEAR(std::abs(Dot(fromEuler, fromQuaternion)), 1.0f, 1e-5);

  for (const char* bad : {"[1, 2]", "[1, 2, 3, 4]", "\"1 2 3\"", "{}"}) {
    EXPECT_THROW(json::parse(bad).get<Vec3>(), std::exception) << bad;
  }
  EXPECT_THROW(json::parse("[1, 2]").get<Quat>(), std::exception);
  EXPECT_THROW(json("#GG0000").get<Color>(), std::exception);
  EXPECT_THROW(json::parse("[1, 1]").get<Color>(), std::exception);
}

}  // namespace
}  // namespace dz
