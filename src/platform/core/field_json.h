// How the values of declared fields (fields.h) are written in JSON, where nlohmann's own forms
// do not do: whole numbers must fit their type, and the math types have forms of their own
// (vectors as [x, y, z], rotations as Euler degrees [x, y, z] or a quaternion [x, y, z, w],
// colours as "#RRGGBB[AA]" or [r, g, b, a]). Content files and the game's own JSON readers
// use the same forms.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/foundation/math.h"

namespace dz {

// True when j is a number that converts to the integer type V without leaving its range.
template <class V>
bool FitsIn(const nlohmann::json& j) {
  using Limits = std::numeric_limits<V>;
  if (j.is_number_unsigned()) return j.get<uint64_t>() <= static_cast<uint64_t>(Limits::max());
  if (j.is_number_integer()) {
    const int64_t v = j.get<int64_t>();
    return v >= static_cast<int64_t>(Limits::min()) &&
           (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(Limits::max()));
  }
  if (j.is_number_float()) {
    const double v = j.get<double>();  // NaN fails both comparisons
    return v > static_cast<double>(Limits::min()) - 1.0 &&
           v < static_cast<double>(Limits::max()) + 1.0;
  }
  return false;
}

void to_json(nlohmann::json& j, const Vec2& v);
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void from_json(const nlohmann::json& j, Vec3& v);
void to_json(nlohmann::json& j, const Quat& q);
void from_json(const nlohmann::json& j, Quat& q);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace dz
