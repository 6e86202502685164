/*
 * Ties each library type to its matching free function, so that a DetourPtr releases its object
 * through the allocator that made it, and checks the header's copies of two library definitions at
 * compile time.
 */
#include "platform/navigation/detour_handles.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <type_traits>

namespace dz {

static_assert(std::is_same_v<NavPolyRef, dtPolyRef>, "Detour was built with other references");
static_assert(kNavQueryFilterTypes == DT_CROWD_MAX_QUERY_FILTER_TYPE);

// The pointer's type picks the overload. unique_ptr calls its deleter only for a non-null pointer.
void DetourFree::operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
void DetourFree::operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
void DetourFree::operator()(dtCrowd* p) const { dtFreeCrowd(p); }
void DetourFree::operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
void DetourFree::operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
void DetourFree::operator()(rcContourSet* p) const { rcFreeContourSet(p); }
void DetourFree::operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
void DetourFree::operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }

}  // namespace dz
