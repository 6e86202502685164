// The sizes the navigation mesh is built for. The mesh is built once for one agent size:
// the walkable surface is shrunk by the agent radius, so an agent's centre may go anywhere
// on the mesh without its body entering a wall; spaces lower than the agent height, steps
// higher than the climb and slopes steeper than the slope limit are left out.
//
// The cell size sets the build's horizontal resolution and so its cost: a 120 x 80 m level
// at 0.25 m is 480 x 320 cells, which builds in a few tens of milliseconds. Halving the cell
// size quadruples the cost; it should stay at a half to a third of the agent radius.
#pragma once

namespace dz {

inline constexpr float kNavAgentRadius = 0.5f;     // m: the crowd's standard agent
inline constexpr float kNavAgentHeight = 2.0f;     // m: lower spaces are not walkable
inline constexpr float kNavAgentMaxClimb = 0.4f;   // m: the highest step walked up or down
inline constexpr float kNavAgentMaxSlope = 45.0f;  // degrees from the horizontal
inline constexpr float kNavCellSize = 0.25f;       // m: horizontal resolution (radius / 2)
inline constexpr float kNavCellHeight = 0.2f;      // m: vertical resolution (climb / 2)
// Separate walkable patches smaller than this, after the shrinking by the agent radius, are
// dropped as noise: a 2.5 x 2.5 m box top keeps 1.5 x 1.5 m and stays, a 2 x 2 m one goes.
inline constexpr float kNavMinRegionArea = 2.0f;  // m²
// Regions smaller than this are merged into a neighbour, for fewer, larger polygons.
inline constexpr float kNavMergeRegionArea = 20.0f;      // m²
inline constexpr float kNavMaxEdgeLength = 12.0f;        // m: long border edges are split
inline constexpr float kNavMaxEdgeError = 1.3f;          // cells: border simplification
inline constexpr float kNavDetailSampleDistance = 1.5f;  // m: height detail sampling
inline constexpr float kNavDetailMaxError = 0.2f;        // m: height detail tolerance

// Walkable areas are numbered 0..15; an area mask selects them by bit (1 << area).
inline constexpr int kNavAreaCount = 16;
// A build larger than this many cells is refused (a stray object kilometres away would
// otherwise ask for gigabytes): 4096 x 4096 cells is a 1 km square at 0.25 m.
inline constexpr long long kNavMaxBuildCells = 4096LL * 4096LL;

struct NavMeshBuildSettings {
  float agentRadius = kNavAgentRadius;
  float agentHeight = kNavAgentHeight;
  float agentMaxClimb = kNavAgentMaxClimb;
  float agentMaxSlope = kNavAgentMaxSlope;
  float cellSize = kNavCellSize;
  float cellHeight = kNavCellHeight;
  float minRegionArea = kNavMinRegionArea;
  float mergeRegionArea = kNavMergeRegionArea;
};

}  // namespace dz
