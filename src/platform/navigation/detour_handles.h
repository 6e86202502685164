// Owning handles for the Recast, Detour and DetourCrowd objects, which are made and freed
// through the libraries' own allocators. The library types are only declared here, so that
// the navigation headers other folders include (navigation_service.h) expose no library
// header: only this folder's sources include Recast and Detour.
#pragma once

#include <memory>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;
struct rcHeightfield;
struct rcCompactHeightfield;
struct rcContourSet;
struct rcPolyMesh;
struct rcPolyMeshDetail;

namespace dz {

// Detour's polygon reference and its crowd's number of query filters, as the service's
// header needs them; detour_handles.cpp checks that they match the library's.
using NavPolyRef = unsigned int;
inline constexpr int kNavQueryFilterTypes = 16;

struct DetourFree {
  void operator()(dtNavMesh* p) const;
  void operator()(dtNavMeshQuery* p) const;
  void operator()(dtCrowd* p) const;
  void operator()(rcHeightfield* p) const;
  void operator()(rcCompactHeightfield* p) const;
  void operator()(rcContourSet* p) const;
  void operator()(rcPolyMesh* p) const;
  void operator()(rcPolyMeshDetail* p) const;
};

template <class T>
using DetourPtr = std::unique_ptr<T, DetourFree>;

}  // namespace dz
