#include "player/jorv_camera_follow.h"

#include <fmt/format.h>

#include <cmath>
#include <span>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/foundation/log.h"
#include "platform/core/time.h"

namespace dz {
namespace {

// The share of the remaining gap that a blend of `sharpness` (1/s) closes in dt seconds.
float Blend(float sharpness, float dt) { return Mathf::Clamp01(1.0f - std::exp(-sharpness * dt)); }

}  // namespace

void JorvCameraFollow::Awake() {
  camera = Ref<Camera>(GetComponent<Camera>());
  // The editor keeps the starting values inside their bounds; values from content files get
  // the same treatment here, before they are used.
  DefaultDistance = Mathf::Clamp(DefaultDistance, MinDistance, MaxDistance);
  DefaultVerticalAngle = Mathf::Clamp(DefaultVerticalAngle, MinVerticalAngle, MaxVerticalAngle);
  TargetDistance = _currentDistance = DefaultDistance;
  _targetVerticalAngle = DefaultVerticalAngle;
  PlanarDirection = Vec3::forward();
}

void JorvCameraFollow::Start() {
  // Taken here rather than in Awake: a scene wakes its objects in file order, and the
  // target's colliders only count as active once the target's object is awake too.
  if (!target) {
    Log::Warning(fmt::format("JorvCameraFollow on '{}': no target to follow.", name()));
  }
  SetTarget(target.get());
}

void JorvCameraFollow::LateUpdate() { HandleCameraInput(); }

void JorvCameraFollow::OnDisable() { _closeModel.Show(); }

void JorvCameraFollow::SetTarget(dz::Transform* t) {
  _closeModel.Show();
  followTransform_ = Ref<dz::Transform>(t);
  if (!t) return;
  PlanarDirection = t->forward();
  _currentFollowPosition = t->position();
  IgnoredColliders.clear();
  std::vector<Collider*> own;
  t->gameObject().GetComponentsInChildren(own);  // objects active in the hierarchy only
  for (Collider* collider : own) {
    if (collider->enabled()) IgnoredColliders.emplace_back(collider);
  }
}

void JorvCameraFollow::HandleCameraInput() {
  const float lookUp = Input::GetAxisRaw("Mouse Y");
  const float lookRight = Input::GetAxisRaw("Mouse X");
  UpdateWithInput(Time::deltaTime(), scrollInput, Vec3{lookRight, lookUp, 0});
}

void JorvCameraFollow::UpdateWithInput(float deltaTime, float zoomInput, Vec3 rotationInput) {
  dz::Transform* follow = followTransform_.get();
  if (!follow) return;
  dz::Transform& self = transform();

  if (InvertX) rotationInput.x *= -1;
  if (InvertY) rotationInput.y *= -1;

  // Yaw turns the planar facing about the target's up, kept flat in case the target tilts;
  // pitch is an angle of its own so that it can be clamped.
  const Vec3 up = follow->up();
  PlanarDirection = Quat::AngleAxis(rotationInput.x * RotationSpeed, up) * PlanarDirection;
  PlanarDirection = Cross(up, Cross(PlanarDirection, up));
  const Quat planarRotation = Quat::LookRotation(PlanarDirection, up);
  _targetVerticalAngle = Mathf::Clamp(_targetVerticalAngle - rotationInput.y * RotationSpeed,
                                      MinVerticalAngle, MaxVerticalAngle);
  const Quat verticalRotation = Quat::Euler(_targetVerticalAngle, 0, 0);
  self.set_rotation(Slerp(self.rotation(), planarRotation * verticalRotation,
                          Blend(RotationSharpness, deltaTime)));

  // Zooming while pulled in starts from where the camera is, not from the wanted distance
  // behind the wall.
  if (_distanceIsObstructed && std::fabs(zoomInput) > 0) TargetDistance = _currentDistance;
  TargetDistance =
      Mathf::Clamp(TargetDistance + zoomInput * DistanceMovementSpeed, MinDistance, MaxDistance);

  _currentFollowPosition =
      Lerp(_currentFollowPosition, follow->position(), Blend(FollowingSharpness, deltaTime));

  const Vec3 forward = self.forward();
  if (const RaycastHit* hit = FindObstruction(Ray{_currentFollowPosition, -forward})) {
    _distanceIsObstructed = true;
    _currentDistance =
        Mathf::Lerp(_currentDistance, hit->distance, Blend(ObstructionSharpness, deltaTime));
  } else {
    _distanceIsObstructed = false;
    _currentDistance =
        Mathf::Lerp(_currentDistance, TargetDistance, Blend(DistanceMovementSharpness, deltaTime));
  }

  self.set_position(_currentFollowPosition - forward * _currentDistance +
                    self.right() * FollowPointFraming.x + self.up() * FollowPointFraming.y);
  // The followed point is the character, or a child of it at head height (not the root: a
  // seated character hangs under its chair).
  if (_currentDistance < HideTargetCloserThan) {
    _closeModel.Hide((follow->parent() ? *follow->parent() : *follow).gameObject());
  } else {
    _closeModel.Show();
  }
}

const RaycastHit* JorvCameraFollow::FindObstruction(const Ray& view) {
  // The nearest hit alone settles it, unless it is one that does not count: then every hit
  // of the sweep is looked at.
  _obstructionCount = 0;
  RaycastHit& nearest = _obstructions[0];
  if (!Physics::SphereCast(view, ObstructionCheckRadius, nearest, TargetDistance, ObstructionLayers,
                           QueryTriggerInteraction::Ignore)) {
    return nullptr;
  }
  _obstructionCount = 1;
  if (nearest.distance > 0 && !IsIgnored(nearest.collider)) return &nearest;
  _obstructionCount = Physics::SphereCastNonAlloc(
      view, ObstructionCheckRadius, std::span(_obstructions), TargetDistance, ObstructionLayers,
      QueryTriggerInteraction::Ignore);
  return NearestObstruction();
}

const RaycastHit* JorvCameraFollow::NearestObstruction() const {
  // Hits at distance 0 overlap the followed point itself (the ground under the target, say)
  // and say nothing about the view.
  const RaycastHit* nearest = nullptr;
  for (int i = 0; i < _obstructionCount; ++i) {
    const RaycastHit& hit = _obstructions[static_cast<size_t>(i)];
    if (hit.distance <= 0 || IsIgnored(hit.collider)) continue;
    if (!nearest || hit.distance < nearest->distance) nearest = &hit;
  }
  return nearest;
}

bool JorvCameraFollow::IsIgnored(const Collider* collider) const {
  for (const Ref<Collider>& ignored : IgnoredColliders) {
    if (ignored.get() == collider) return true;
  }
  return false;
}

DZ_REGISTER_COMPONENT(JorvCameraFollow);

}  // namespace dz
