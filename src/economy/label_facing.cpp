#include "economy/label_facing.h"

#include <fmt/format.h>

#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {
namespace {

constexpr float kMinSquaredOffset = 0.001f;  // closer than this, the direction is noise

// The offset from `self` to `target` in the ground plane.
Vec3 HorizontalOffset(const Transform& self, const Transform& target) {
  const Vec3 a = self.position();
  const Vec3 b = target.position();
  return {b.x - a.x, 0, b.z - a.z};
}

}  // namespace

void BillboardText_YAxisOnly::LateUpdate() {
  Camera* camera = mainCam.get();
  if (!camera) return;
  const Vec3 d = HorizontalOffset(transform(), camera->transform());
  // Turned already for this very offset, and not moved since: the same turn again.
  if (transform().poseVersion() == turnedForVersion_ && d == turnedForOffset_) return;
  if (SqrMagnitude(d) > kMinSquaredOffset)
    transform().set_rotation(Quat::LookRotation(-d, Vec3::up()));
  turnedForVersion_ = transform().poseVersion();
  turnedForOffset_ = d;
}

void FacePlayer::LateUpdate() {
  Transform* target = MainCamera.get();
  if (!target) return;
  const Vec3 d = HorizontalOffset(transform(), *target);
  if (SqrMagnitude(d) < kMinSquaredOffset) return;
  transform().set_rotation(Quat::LookRotation(invert ? -d : d, Vec3::up()));
}

void RandomMaterialChanger::Awake() {
  if (!targetRenderer) targetRenderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
}

void RandomMaterialChanger::Start() {
  if (changeOnStart) ChangeMaterial();
}

void RandomMaterialChanger::Update() {
  if (!useInterval) return;
  timer += Time::deltaTime();
  if (timer >= interval) {
    ChangeMaterial();
    timer = 0;
  }
}

void RandomMaterialChanger::ChangeMaterial() {
  MeshRenderer* renderer = targetRenderer.get();
  if (!renderer || materials.empty()) return;
  if (static_cast<int>(renderer->materials.size()) <= kChangedSlot) {
    // A look with fewer slots has nothing to change; say so rather than grow it.
    Log::Warning(
        fmt::format("RandomMaterialChanger on '{}': the renderer has {} material slots, needs {}.",
                    name(), renderer->materials.size(), kChangedSlot + 1));
    return;
  }
  renderer->materials[kChangedSlot] =
      materials[Random::Range(0, static_cast<int>(materials.size()))];
}

DZ_REGISTER_COMPONENT(BillboardText_YAxisOnly);
DZ_REGISTER_COMPONENT(FacePlayer);
DZ_REGISTER_COMPONENT(RandomMaterialChanger);

}  // namespace dz
