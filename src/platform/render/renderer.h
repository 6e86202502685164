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

// How a surface catches the light beyond its colour. A tier's look is drawn by the shader
// from the time and the view, so a kind's materials only name it.
enum class SurfaceLook { Plain, Gold, Diamond, Rainbow };
DZ_JSON_ENUM(SurfaceLook, {{SurfaceLook::Plain, "Plain"},
                           {SurfaceLook::Gold, "Gold"},
                           {SurfaceLook::Diamond, "Diamond"},
                           {SurfaceLook::Rainbow, "Rainbow"}})

// Every field but the colour has a default, so content that gives only a name and a colour
// keeps its look: a matt, non-metal surface that gives off no light.
struct Material {
  std::string name;
  Color color = Color::white();  // the base colour, as authored (sRGB)
  float roughness = 0.7f;        // 0 a sharp, small highlight .. 1 no visible highlight
  float metallic = 0;            // 0 a white highlight .. 1 a highlight in the base colour
  Color emissive = Color::black();  // light the surface gives off itself (sRGB), lit or not
  float emissiveStrength = 1;       // scales emissive, so a glow can be brighter than white
  float toon = 0;  // 0 smooth shading .. 1 two flat bands of light and shade (characters)
  float rim = 0;   // brightness of the edge seen against the sky, 0 none
  SurfaceLook look = SurfaceLook::Plain;

  static void Fields(FieldList<Material>& f) {
    f("name", &Material::name)("color", &Material::color)("roughness", &Material::roughness)(
        "metallic", &Material::metallic)("emissive", &Material::emissive)(
        "emissiveStrength", &Material::emissiveStrength)("toon", &Material::toon)(
        "rim", &Material::rim)("look", &Material::look);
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
