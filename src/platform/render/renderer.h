// What an object looks like, as a model the renderer draws: a primitive shape and its
// material slots. The window front end reads these; headless runs only keep them. A shape
// of "Smooth" is the smooth shape described by `smooth` (smooth_shape.h) at the renderer's
// size, one part in slot 0:
//   {"type": "MeshRenderer", "shape": "Smooth", "size": [1, 0.4, 1],
//    "smooth": {"kind": "RoundedBox", "round": 0.3}, "materials": [...]}
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/render/smooth_shape.h"

namespace dz {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Smooth };
DZ_JSON_ENUM(PrimitiveShape, {{PrimitiveShape::Box, "Box"},
                              {PrimitiveShape::Sphere, "Sphere"},
                              {PrimitiveShape::Capsule, "Capsule"},
                              {PrimitiveShape::Cylinder, "Cylinder"},
                              {PrimitiveShape::Plane, "Plane"},
                              {PrimitiveShape::Smooth, "Smooth"}})

struct Material {
  std::string name;
  Color color = Color::white();
  static void Fields(FieldList<Material>& f) {
    f("name", &Material::name)("color", &Material::color);
  }
  friend bool operator==(const Material&, const Material&) = default;
};

class MeshRenderer : public Component {
 public:
  PrimitiveShape shape = PrimitiveShape::Box;
  Vec3 size{1, 1, 1};               // metres, in the object's local space
  std::vector<Material> materials;  // slots; the shape's parts take them in order
  SmoothShape smooth;               // for the Smooth shape; its own size is not used

  static void Fields(FieldList<MeshRenderer>& f) {
    f("shape", &MeshRenderer::shape)("size", &MeshRenderer::size)(
        "materials", &MeshRenderer::materials)("smooth", &MeshRenderer::smooth);
  }
};

}  // namespace dz
