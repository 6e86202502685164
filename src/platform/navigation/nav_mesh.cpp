/*
 * Forwards the static calls to the navigation service of the current engine, looked up afresh on
 * each call so that no pointer outlives its engine. Without an engine each call returns false, and
 * only Build logs it.
 */
#include "platform/navigation/nav_mesh.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/navigation/navigation_service.h"

namespace dz {

namespace {

NavigationService* CurrentNavigation() {
  Engine* engine = Engine::TryCurrent();
  return engine ? &engine->Service<NavigationService>() : nullptr;
}

}  // namespace

int NavMeshPath::GetCornersNonAlloc(std::span<Vec3> out) const {
  // Five corners into room for three gives the first three; an empty span gives 0.
  const size_t count = std::min(out.size(), corners_.size());
  std::copy_n(corners_.begin(), count, out.begin());
  return static_cast<int>(count);
}

bool NavMesh::Build() {
  NavigationService* navigation = CurrentNavigation();
  if (!navigation) {
    Log::Error("NavMesh::Build needs an engine.");
    return false;
  }
  return navigation->Build();
}

bool NavMesh::IsBuilt() {
  Engine* engine = Engine::TryCurrent();
  // Unlike the other calls, this one looks the service up with FindService and takes a null result
  // as not built.
  const NavigationService* navigation = engine ? engine->FindService<NavigationService>() : nullptr;
  return navigation && navigation->IsBuilt();
}

bool NavMesh::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = NavMeshHit{};
  NavigationService* navigation = CurrentNavigation();
  return navigation && navigation->SamplePosition(source, hit, maxDistance, areaMask);
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path) {
  // Reset before the lookup, so a reused path keeps no old corners when there is no engine.
  path.status = NavMeshPathStatus::PathInvalid;
  path.ClearCorners();
  NavigationService* navigation = CurrentNavigation();
  return navigation && navigation->CalculatePath(from, to, areaMask, path);
}

}  // namespace dz
