// The small level the navigation tests walk on, seen from above (y up, ground top at 0):
//
//   ground 40 x 40 m around the origin, with a 4 x 4 m pillar (an obstacle) in the middle
//   and a raised platform of area 2 (6 x 6 m, 0.3 m up) at (-12, 12);
//   an island 6 x 6 m at (30, 0), 7 m of gap east of the ground's edge.
//
// The mesh keeps half an agent radius (0.5 m) away from every edge, so the ground's mesh
// ends near x = 19.5 and the pillar's hole spans about -2.5..2.5.
#pragma once

#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_source.h"

namespace dz::test {

inline NavMeshSource& AddBoxSource(Engine& engine, const char* name, Vec3 position, Vec3 size,
                                   NavMeshSourceKind kind = NavMeshSourceKind::Walkable,
                                   int area = 0) {
  GameObject& go = engine.CreateObject(name);
  go.transform().set_position(position);
  NavMeshSource& source = go.AddComponent<NavMeshSource>();
  source.kind = kind;
  source.size = size;
  source.area = area;
  return source;
}

inline constexpr Vec3 kIslandCentre{30, 0, 0};
inline constexpr int kPlatformArea = 2;

inline void AddTestLevel(Engine& engine) {
  AddBoxSource(engine, "Ground", {0, -0.5f, 0}, {40, 1, 40});
  AddBoxSource(engine, "Pillar", {0, 1.5f, 0}, {4, 3, 4}, NavMeshSourceKind::Obstacle);
  AddBoxSource(engine, "Platform", {-12, -0.35f, 12}, {6, 1.3f, 6}, NavMeshSourceKind::Walkable,
               kPlatformArea);
  AddBoxSource(engine, "Island", {kIslandCentre.x, -0.5f, kIslandCentre.z}, {6, 1, 6});
}

inline NavMeshAgent& AddAgent(Engine& engine, const char* name, Vec3 position) {
  GameObject& go = engine.CreateObject(name);
  go.transform().set_position(position);
  return go.AddComponent<NavMeshAgent>();
}

inline float HorizontalDistance(Vec3 a, Vec3 b) { return Magnitude(Vec3{a.x - b.x, 0, a.z - b.z}); }

}  // namespace dz::test
