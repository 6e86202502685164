#include "platform/navigation/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace dz {

namespace {

// Keeps Recast's first error line for the build's error message; no timers.
class BuildContext final : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  const std::string& firstError() const { return firstError_; }

 protected:
  void doLog(const rcLogCategory category, const char* message, const int length) override {
    if (category == RC_LOG_ERROR && firstError_.empty()) firstError_.assign(message, length);
  }

 private:
  std::string firstError_;
};

// Recast's area ids: 0 is "not walkable", so walkable area k is k + 1.
unsigned char RecastArea(int area) { return static_cast<unsigned char>(area + 1); }

bool SettingsAreUsable(const NavMeshBuildSettings& s, std::string& error) {
  if (s.cellSize > 0 && s.cellHeight > 0 && s.agentRadius >= 0 && s.agentHeight > 0 &&
      s.agentMaxClimb >= 0 && s.agentMaxSlope >= 0 && s.agentMaxSlope < 90) {
    return true;
  }
  error = "the build settings are out of range";
  return false;
}

}  // namespace

DetourPtr<dtNavMesh> BuildDetourNavMesh(const NavMeshGeometry& geometry,
                                        const NavMeshBuildSettings& settings,
                                        NavMeshBuildReport& report, std::string& error) {
  if (!SettingsAreUsable(settings, error)) return nullptr;
  if (geometry.TriangleCount() == 0) {
    error = "there is no walkable source";
    return nullptr;
  }

  // Flat copies in Recast's layout, and each triangle's area: walkable when it faces up no
  // steeper than the slope limit.
  std::vector<float> vertices;
  vertices.reserve(geometry.vertices.size() * 3);
  for (Vec3 v : geometry.vertices) vertices.insert(vertices.end(), {v.x, v.y, v.z});
  const float minUp = std::cos(settings.agentMaxSlope * Mathf::kDeg2Rad);
  std::vector<unsigned char> areas(geometry.TriangleCount(), RC_NULL_AREA);
  for (int t = 0; t < geometry.TriangleCount(); ++t) {
    const Vec3 a = geometry.vertices[geometry.triangles[t * 3]];
    const Vec3 b = geometry.vertices[geometry.triangles[t * 3 + 1]];
    const Vec3 c = geometry.vertices[geometry.triangles[t * 3 + 2]];
    const Vec3 normal = Cross(b - a, c - a);
    const float length = Magnitude(normal);
    if (length > 0 && normal.y >= minUp * length) areas[t] = RecastArea(geometry.triangleAreas[t]);
  }

  rcConfig cfg{};
  cfg.cs = settings.cellSize;
  cfg.ch = settings.cellHeight;
  cfg.walkableSlopeAngle = settings.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(kNavMaxEdgeLength / cfg.cs);
  cfg.maxSimplificationError = kNavMaxEdgeError;
  cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
  cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionArea / (cfg.cs * cfg.cs));
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = kNavDetailSampleDistance;
  cfg.detailSampleMaxError = kNavDetailMaxError;
  rcCalcBounds(vertices.data(), static_cast<int>(geometry.vertices.size()), cfg.bmin, cfg.bmax);
  // Recast puts a surface's walkable level at the top of the height cell it falls in, up to
  // a cell above the surface. Starting the cells half a cell low puts level ground (at the
  // lowest height plus whole cells) in the middle of a cell; the finished mesh is lowered
  // by that half cell again, so heights are the surface's, rounded to the nearest half cell.
  const float halfCell = settings.cellHeight * 0.5f;
  cfg.bmin[1] -= halfCell;
  // Checked in floating point first: a far-off source must not overflow the cell counts.
  const double cellsAcross = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
  const double cellsDeep = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
  if (!(cellsAcross * cellsDeep <= static_cast<double>(kNavMaxBuildCells))) {
    error = fmt::format("the walkable sources span {:.0f} x {:.0f} cells, more than the {} allowed",
                        cellsAcross, cellsDeep, kNavMaxBuildCells);
    return nullptr;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  report.gridWidth = cfg.width;
  report.gridDepth = cfg.height;

  BuildContext ctx;
  auto failed = [&](const char* step) {
    error =
        fmt::format("{} failed{}{}", step, ctx.firstError().empty() ? "" : ": ", ctx.firstError());
    return nullptr;
  };

  // 1. Voxelise the walkable sources, then drop what an agent cannot stand on.
  DetourPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    return failed("allocating the height field");
  }
  if (!rcRasterizeTriangles(&ctx, vertices.data(), static_cast<int>(geometry.vertices.size()),
                            geometry.triangles.data(), areas.data(), geometry.TriangleCount(),
                            *solid, cfg.walkableClimb)) {
    return failed("rasterising the walkable sources");
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  DetourPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
    return failed("compacting the height field");
  }
  solid.reset();

  // 2. Cut the obstacles out wherever a standing agent (its height above the ground) would
  //    reach into them; the erosion below then keeps agents a radius away from the cut.
  for (const NavMeshObstacle& obstacle : geometry.obstacles) {
    std::vector<float> outline;
    for (Vec3 p : obstacle.outline) outline.insert(outline.end(), {p.x, p.y, p.z});
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(obstacle.outline.size()),
                         obstacle.bottom - settings.agentHeight + halfCell, obstacle.top + halfCell,
                         RC_NULL_AREA, *compact);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) {
    return failed("shrinking the ground by the agent radius");
  }

  // 3. Regions, contours, polygons, height detail.
  if (!rcBuildDistanceField(&ctx, *compact) ||
      !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    return failed("partitioning the ground into regions");
  }
  DetourPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    return failed("tracing the region contours");
  }
  DetourPtr<rcPolyMesh> polygons(rcAllocPolyMesh());
  if (!polygons || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polygons)) {
    return failed("building the polygons");
  }
  DetourPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polygons, *compact, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    return failed("building the height detail");
  }
  // Recast also lifts the height detail one cell above the polygons' own corners.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= cfg.ch + halfCell;
  report.polygons = polygons->npolys;
  if (polygons->npolys == 0) {
    error = "no ground is left to walk on (too small, too steep, too low or all cut out)";
    return nullptr;
  }

  // 4. Polygon flags carry the area as one bit, so an area mask filters them directly.
  for (int i = 0; i < polygons->npolys; ++i) {
    const int area = polygons->areas[i] - 1;
    polygons->flags[i] =
        static_cast<unsigned short>(area >= 0 && area < kNavAreaCount ? 1 << area : 0);
  }

  dtNavMeshCreateParams params{};
  params.verts = polygons->verts;
  params.vertCount = polygons->nverts;
  params.polys = polygons->polys;
  params.polyAreas = polygons->areas;
  params.polyFlags = polygons->flags;
  params.polyCount = polygons->npolys;
  params.nvp = polygons->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  rcVcopy(params.bmin, polygons->bmin);
  rcVcopy(params.bmax, polygons->bmax);
  params.bmin[1] -= halfCell;
  params.bmax[1] -= halfCell;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = fmt::format("the {} vertices and {} polygons do not fit one mesh tile",
                        polygons->nverts, polygons->npolys);
    return nullptr;
  }
  DetourPtr<dtNavMesh> mesh(dtAllocNavMesh());
  if (!mesh) {
    dtFree(data);
    error = "allocating the mesh failed";
    return nullptr;
  }
  if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh did not take ownership
    error = "the mesh data was refused";
    return nullptr;
  }
  return mesh;
}

}  // namespace dz
