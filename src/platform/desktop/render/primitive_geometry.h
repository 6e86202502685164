// The unit primitives the scene renderer draws, built once on the CPU. Every shape fits the
// box -0.5..0.5 on each axis (the plane lies in y = 0, facing up and down) and is stretched
// to MeshRenderer::size when drawn:
//   local = position * scale + (0, stretch * shift, 0)
// where scale is the size and shift 0 for every shape but the capsule, whose hemispheres
// keep their round profile: scale = (size.x, 2r, size.z), shift = size.y / 2 - r, with r
// the smaller horizontal half size (at most size.y / 2). See ShapeStretch.
//
// Each triangle belongs to one part; part i takes the renderer's material slot i, or slot 0
// when there are fewer slots (the random material changer swaps slot 3, the accent):
//   Box:    0 the faces' centres, 1 a frame along every face's edges (rim, trim, bars),
//           2 a plate in the middle of the front (+Z) face, 3 the top face's centre
//   Sphere, Capsule, Cylinder: 0 the body, 1 a belly patch on the front (+Z), 2 a thin
//           ring below the top, 3 the top cap (the cylinder's top disc)
//   Plane:  0 the centre, 1 a frame along the edges
// Triangles are counter-clockwise seen from outside (the world is left-handed, so their
// plain cross product points inward).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/foundation/math.h"
#include "platform/render/renderer.h"

namespace dz::desktop {

inline constexpr int kPrimitivePartCount = 4;
inline constexpr int kPrimitiveShapeCount = 5;  // PrimitiveShape's members but Smooth

struct PrimitiveVertex {
  Vec3 position;  // unit space, before the stretch
  Vec3 normal;    // unit; flat across a face's edge, for lighting
  // Unit; the mean of the normals at this position, so that a hull pushed out along it
  // stays closed at edges and corners (the outline).
  Vec3 outlineNormal;
  float part = 0;     // 0..kPrimitivePartCount - 1
  float stretch = 0;  // capsule: -1 bottom hemisphere .. +1 top hemisphere; 0 elsewhere
};

struct PrimitiveGeometry {
  std::vector<PrimitiveVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

// The Smooth shape is not built here (smooth_mesh_cache.h); asked for, it gives a box.
// `coarse` cuts the round shapes into half as many segments around, for one seen from afar
// or drawn into the shadow map; the box and the plane have no curves to cut.
PrimitiveGeometry BuildPrimitiveGeometry(PrimitiveShape shape, bool coarse = false);
// The box and the plane cut their faces only to tell their parts apart: painted alike, or
// drawn into the shadow map, each face is one quad (all part 0), a box 12 triangles instead
// of 300. The round shapes' parts lie on the rings their curves need anyway.
bool HasOnePaintBuild(PrimitiveShape shape);
// Valid for the shapes HasOnePaintBuild names; any other is given the box's.
PrimitiveGeometry BuildOnePaintGeometry(PrimitiveShape shape);

// How a shape of the given size is stretched (see the top of this file).
struct ShapeStretch {
  Vec3 scale;
  float shift = 0;
};
ShapeStretch StretchFor(PrimitiveShape shape, Vec3 size);

// The vertex's place with a capsule's stretch at a reference shift of 0.5 (a capsule twice
// as tall as wide); the position itself for the other shapes.
inline Vec3 ReferencePosition(const PrimitiveVertex& v) {
  return v.position + Vec3{0, v.stretch * 0.5f, 0};
}

}  // namespace dz::desktop
