// JSON forms of the math types in content files: vectors as [x, y, z], rotations as Euler
// degrees [x, y, z] (or a quaternion [x, y, z, w]), colours as "#RRGGBB[AA]" or [r, g, b, a].
#pragma once

#include <nlohmann/json.hpp>

#include "platform/foundation/math.h"

namespace dz {

void to_json(nlohmann::json& j, const Vec2& v);
void from_json(const nlohmann::json& j, Vec2& v);
void to_json(nlohmann::json& j, const Vec3& v);
void from_json(const nlohmann::json& j, Vec3& v);
void to_json(nlohmann::json& j, const Quat& q);
void from_json(const nlohmann::json& j, Quat& q);
void to_json(nlohmann::json& j, const Color& c);
void from_json(const nlohmann::json& j, Color& c);

}  // namespace dz
