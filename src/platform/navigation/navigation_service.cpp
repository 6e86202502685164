#include "platform/navigation/navigation_service.h"

#include <algorithm>
#include <iterator>

#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_source.h"
#include "platform/navigation/navigation_internal.h"

namespace dz {

using namespace navigation_internal;

namespace {

// The avoidance levels' sampling: rings of velocity samples around the desired velocity,
// refined `depth` times. None turns avoidance off and uses no entry.
struct AvoidanceSampling {
  unsigned char divisions, rings, depth;
};
constexpr AvoidanceSampling kAvoidanceLevels[] = {
    {5, 2, 1},  // Low
    {5, 2, 2},  // Medium
    {7, 2, 3},  // Good
    {7, 3, 3},  // High
};

// The box query hands over every polygon near the point, in batches; the nearest point of
// each decides, so the answer is the nearest one however many polygons the box holds.
class NearestPointSearch final : public dtPolyQuery {
 public:
  NearestPointSearch(const dtNavMeshQuery& query, Vec3 source, float maxDistance)
      : distance(maxDistance), query_(query), source_(source) {}

  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float closest[3];
      if (dtStatusFailed(query_.closestPointOnPoly(refs[i], &source_.x, closest, nullptr)))
        continue;
      const float d = Distance(source_, ToVec3(closest));
      if (d < distance || (best == 0 && d <= distance)) {
        best = refs[i];
        point = ToVec3(closest);
        distance = d;
      }
    }
  }

  dtPolyRef best = 0;
  Vec3 point;
  float distance;  // of the best so far; the limit until one is found

 private:
  const dtNavMeshQuery& query_;
  Vec3 source_;
};

}  // namespace

// Life.

NavigationService::NavigationService(Engine& engine)
    : engine_(engine),
      slots_(kMaxAgents),
      pathPolygons_(kMaxPathPolygons),
      cornerPoints_(3 * NavMeshPath::kMaxCorners),
      cornerFlags_(NavMeshPath::kMaxCorners),
      cornerPolygons_(NavMeshPath::kMaxCorners) {
  filterMasks_[0] = NavMesh::kAllAreas;
  filterCount_ = 1;
  engine_.AddSystem(this);
}

// The engine destroys its services after every object (so every agent has left already)
// and before its own system list and scene manager.
NavigationService::~NavigationService() {
  BuildOnSceneLoad(false);
  engine_.RemoveSystem(this);
}

// The mesh.

bool NavigationService::Build() {
  const auto start = Clock::now();
  report_ = {};
  NavMeshGeometry geometry;
  for (NavMeshSource* source : engine_.FindObjectsOfType<NavMeshSource>()) {
    if (!source->isActiveAndEnabled() || source->gameObject().IsDestroying()) continue;
    ++report_.sources;
    source->AppendTo(geometry);
  }
  report_.triangles = geometry.TriangleCount();
  report_.obstacles = static_cast<int>(geometry.obstacles.size());

  // Agents that were walking ask for their destination again on the new mesh.
  std::vector<std::pair<Ref<NavMeshAgent>, Vec3>> walking;
  for (const Slot& slot : slots_) {
    NavMeshAgent* agent = slot.agent.get();
    if (agent && (slot.hasPath || slot.requestPending))
      walking.emplace_back(agent, agent->destination_);
  }
  DetourPtr<dtNavMesh> previous = std::move(mesh_);
  ClearMesh();
  builtForScene_ = engine_.scenes().activeScene().handle;
  warnedWaiting_ = false;

  std::string error;
  if (previous && geometry == builtFrom_) {
    // Nothing that goes into the mesh changed, and the finished mesh is never written to.
    mesh_ = std::move(previous);
    report_.gridWidth = built_.gridWidth;
    report_.gridDepth = built_.gridDepth;
    report_.polygons = built_.polygons;
  } else {
    previous.reset();
    mesh_ = BuildDetourNavMesh(geometry, settings_, report_, error);
    if (mesh_) {
      builtFrom_ = geometry;
      built_ = report_;
    }
  }
  if (mesh_) {
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes)) || !MakeCrowd()) {
      error = "the mesh query or the crowd could not be made";
      ClearMesh();
    }
  }
  report_.seconds = SecondsSince(start);
  if (!mesh_) {
    if (geometry.TriangleCount() == 0) {
      Log::Message(fmt::format("Navigation mesh: {}; there is no mesh.", error));
    } else {
      Log::Error(fmt::format("Navigation mesh not built: {}.", error));
    }
    return false;
  }
  report_.succeeded = true;

  const std::vector<Ref<NavMeshAgent>> enabled = registered_;  // Place may log, never unregister
  for (const Ref<NavMeshAgent>& ref : enabled) {
    if (NavMeshAgent* agent = ref.get()) Place(*agent);
  }
  for (auto& [ref, destination] : walking) {
    if (NavMeshAgent* agent = ref.get(); agent && agent->crowdIndex_ >= 0) {
      SetDestination(*agent, destination);
    }
  }
  Log::Message(fmt::format("Navigation mesh built: {} polygons from {} sources in {:.0f} ms.",
                           report_.polygons, report_.sources, report_.seconds * 1000));
  return true;
}

void NavigationService::BuildOnSceneLoad(bool on) {
  if (on == buildOnSceneLoad_) return;
  buildOnSceneLoad_ = on;
  if (on) {
    sceneLoadToken_ = engine_.scenes().sceneLoaded.Add([this](const Scene&) { Build(); });
  } else {
    engine_.scenes().sceneLoaded.Remove(sceneLoadToken_);
    sceneLoadToken_ = {};
  }
}

void NavigationService::ClearMesh() {
  for (int i = 0; i < kMaxAgents; ++i) {
    if (NavMeshAgent* agent = slots_[i].agent.get()) agent->crowdIndex_ = -1;
    slots_[i] = Slot{};
  }
  onMesh_ = 0;
  slotsInUse_ = 0;
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

bool NavigationService::MakeCrowd() {
  crowd_.reset(dtAllocCrowd());
  if (!crowd_ || !crowd_->init(kMaxAgents, kCrowdMaxAgentRadius, mesh_.get())) {
    crowd_.reset();
    return false;
  }
  for (int level = 0; level < static_cast<int>(std::size(kAvoidanceLevels)); ++level) {
    dtObstacleAvoidanceParams params = *crowd_->getObstacleAvoidanceParams(level);
    params.velBias = 0.5f;
    params.adaptiveDivs = kAvoidanceLevels[level].divisions;
    params.adaptiveRings = kAvoidanceLevels[level].rings;
    params.adaptiveDepth = kAvoidanceLevels[level].depth;
    crowd_->setObstacleAvoidanceParams(level, &params);
  }
  for (int i = 0; i < filterCount_; ++i) {
    crowd_->getEditableFilter(i)->setIncludeFlags(IncludeFlags(filterMasks_[i]));
    crowd_->getEditableFilter(i)->setExcludeFlags(0);
  }
  return true;
}

// The crowd has a few filters; agents with the same area mask share one.
int NavigationService::FilterFor(int areaMask) {
  for (int i = 0; i < filterCount_; ++i) {
    if (IncludeFlags(filterMasks_[i]) == IncludeFlags(areaMask)) return i;
  }
  if (filterCount_ == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
    if (!warnedFilters_) {
      Log::Warning(
          fmt::format("Navigation: more than {} different agent area masks; the "
                      "others walk every area.",
                      DT_CROWD_MAX_QUERY_FILTER_TYPE));
      warnedFilters_ = true;
    }
    return 0;
  }
  const int slot = filterCount_++;
  filterMasks_[slot] = areaMask;
  if (crowd_) {
    crowd_->getEditableFilter(slot)->setIncludeFlags(IncludeFlags(areaMask));
    crowd_->getEditableFilter(slot)->setExcludeFlags(0);
  }
  return slot;
}

bool NavigationService::FindNearest(Vec3 point, const dtQueryFilter& filter, dtPolyRef& ref,
                                    Vec3& nearest) {
  ref = 0;
  if (!query_ || !IsFinite(point)) return false;
  dtPolyRef foundRef = 0;
  float found[3];
  if (dtStatusFailed(
          query_->findNearestPoly(&point.x, kPointHalfExtents, &filter, &foundRef, found)) ||
      foundRef == 0) {
    return false;
  }
  // Detour takes any polygon whose bounds touch the box; the point found must be in it.
  const Vec3 offset = ToVec3(found) - point;
  if (std::fabs(offset.x) > kPointHalfExtents[0] || std::fabs(offset.y) > kPointHalfExtents[1] ||
      std::fabs(offset.z) > kPointHalfExtents[2]) {
    return false;
  }
  ref = foundRef;
  nearest = ToVec3(found);
  return true;
}

// Queries.

bool NavigationService::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance,
                                       int areaMask) {
  hit = NavMeshHit{};
  if (!query_ || !IsFinite(source) || !(maxDistance >= 0)) return false;  // also refuses NaN
  const dtQueryFilter filter = FilterOfMask(areaMask);
  // Every polygon lies inside the mesh's bounds: search the part of the box within them
  // (Detour walks the tile grid the box covers, so a huge box would cost a long walk).
  const dtMeshHeader* bounds = static_cast<const dtNavMesh&>(*mesh_).getTile(0)->header;
  float center[3], halfExtents[3];
  for (int axis = 0; axis < 3; ++axis) {
    const float low = std::max((&source.x)[axis] - maxDistance, bounds->bmin[axis]);
    const float high = std::min((&source.x)[axis] + maxDistance, bounds->bmax[axis]);
    if (low > high) return false;  // the box misses the mesh
    center[axis] = (low + high) / 2;
    halfExtents[axis] = (high - low) / 2;
  }
  NearestPointSearch search(*query_, source, maxDistance);
  query_->queryPolygons(center, halfExtents, &filter, &search);
  if (search.best == 0) return false;
  unsigned short flags = 0;
  mesh_->getPolyFlags(search.best, &flags);
  hit = NavMeshHit{search.point, search.distance, flags, true};
  return true;
}

bool NavigationService::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  path.status = NavMeshPathStatus::PathInvalid;
  path.corners_.clear();
  if (!query_) return false;
  const dtQueryFilter filter = FilterOfMask(areaMask);
  dtPolyRef startRef = 0, endRef = 0;
  Vec3 start, end;
  if (!FindNearest(from, filter, startRef, start) || !FindNearest(to, filter, endRef, end)) {
    return false;
  }
  int count = 0;
  const dtStatus found = query_->findPath(startRef, endRef, &start.x, &end.x, &filter,
                                          pathPolygons_.data(), &count, kMaxPathPolygons);
  if (dtStatusFailed(found) || count == 0) return false;
  bool partial = pathPolygons_[count - 1] != endRef;
  if (partial) {
    float closest[3];
    if (dtStatusFailed(
            query_->closestPointOnPoly(pathPolygons_[count - 1], &end.x, closest, nullptr))) {
      return false;
    }
    end = ToVec3(closest);
  }
  int corners = 0;
  const dtStatus straight = query_->findStraightPath(
      &start.x, &end.x, pathPolygons_.data(), count, cornerPoints_.data(), cornerFlags_.data(),
      cornerPolygons_.data(), &corners, NavMeshPath::kMaxCorners);
  if (dtStatusFailed(straight) || corners == 0) return false;
  if (dtStatusDetail(straight, DT_BUFFER_TOO_SMALL)) partial = true;  // cut short
  for (int i = 0; i < corners; ++i) path.corners_.push_back(ToVec3(&cornerPoints_[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

}  // namespace dz
