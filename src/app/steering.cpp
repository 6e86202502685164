#include "app/steering.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace dz {
namespace {

// A corner nearer than this to the player is where it already stands: steer to the next one.
constexpr float kReachedCornerMetres = 0.1f;

}  // namespace

float GroundDistance(Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.z - a.z); }

Transform* FindPlayer(const Engine& engine) {
  for (Transform* transform : engine.FindObjectsOfType<Transform>()) {
    if (transform->gameObject().CompareTag("Player")) return transform;
  }
  return nullptr;
}

float MainCameraYawDegrees() {
  const Camera* camera = Camera::main();
  return camera ? camera->transform().eulerAngles().y : 0.0f;
}

Vec3 NextWaypoint(Vec3 from, Vec3 to, NavMeshPath& path) {
  if (!NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, path)) return to;
  for (const Vec3& corner : path.corners()) {
    if (GroundDistance(from, corner) > kReachedCornerMetres) return corner;
  }
  return to;
}

Vec2 StickToward(Vec3 from, Vec3 to, float cameraYawDegrees) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  const float length = std::hypot(dx, dz);
  if (length < 1e-4f) return Vec2::zero();
  const float yaw = cameraYawDegrees * Mathf::kDeg2Rad;
  const float sine = std::sin(yaw), cosine = std::cos(yaw);
  // The camera's forward on the ground is (sin, cos) in (x, z), its right (cos, -sin).
  return {(dx * cosine - dz * sine) / length, (dx * sine + dz * cosine) / length};
}

}  // namespace dz
