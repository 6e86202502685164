/*
 * Converts the math types to and from JSON; nlohmann finds these overloads by argument type, so
 * FieldCodec reaches them through j.get<V>(). Bad input is reported by throwing, which
 * FieldCodec::Read turns into its error text.
 */
#include "platform/core/field_json.h"

#include <fmt/format.h>

#include <stdexcept>

namespace dz {
namespace {

float At(const nlohmann::json& j, size_t i) { return j.at(i).get<float>(); }

// `what` is the whole message: g++ 12 warns falsely (-Wrestrict) on a string built with +.
void ExpectArray(const nlohmann::json& j, size_t minSize, size_t maxSize, const char* what) {
  // The size is checked before elements are read, so a surplus element is an error and not
  // ignored.
  if (!j.is_array() || j.size() < minSize || j.size() > maxSize) throw std::invalid_argument(what);
}

}  // namespace

void to_json(nlohmann::json& j, const Vec2& v) { j = {v.x, v.y}; }
void from_json(const nlohmann::json& j, Vec2& v) {
  ExpectArray(j, 2, 2, "expected [x, y]");
  // Both elements are read before the assignment, so a throw leaves v unchanged.
  v = {At(j, 0), At(j, 1)};
}

void to_json(nlohmann::json& j, const Vec3& v) { j = {v.x, v.y, v.z}; }
void from_json(const nlohmann::json& j, Vec3& v) {
  ExpectArray(j, 3, 3, "expected [x, y, z]");
  v = {At(j, 0), At(j, 1), At(j, 2)};
}

// Writes three angles, never four components, so a saved rotation returns through the Euler branch
// below.
void to_json(nlohmann::json& j, const Quat& q) { to_json(j, EulerAngles(q)); }
void from_json(const nlohmann::json& j, Quat& q) {
  ExpectArray(j, 3, 4, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
  // The element count alone picks the form: [0, 90, 0] is degrees, [0, 0, 0, 1] a quaternion.
  q = j.size() == 3 ? Quat::Euler(At(j, 0), At(j, 1), At(j, 2))
                    : Normalized(Quat{At(j, 0), At(j, 1), At(j, 2), At(j, 3)});
}

void to_json(nlohmann::json& j, const Color& c) { j = fmt::format("#{}", ToHex(c)); }
void from_json(const nlohmann::json& j, Color& c) {
  if (j.is_string()) {
    auto parsed = ColorFromHex(j.get<std::string>());
    if (!parsed) throw std::invalid_argument("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    c = *parsed;
    return;
  }
  ExpectArray(j, 3, 4, "expected a colour [r, g, b] or [r, g, b, a]");
  // Without a fourth element alpha is 1, so [1, 0.5, 0] reads as opaque.
  c = {At(j, 0), At(j, 1), At(j, 2), j.size() == 4 ? At(j, 3) : 1.0f};
}

}  // namespace dz
