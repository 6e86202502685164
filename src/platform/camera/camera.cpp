/*
 * Converts between world space and screen pixels for a perspective camera, and finds the main
 * camera. The screen size is one process-wide pair of numbers that aspect() and the point
 * conversions read at each call, so a resize takes effect at once. The conversions share the
 * half-angle tangent of the vertical field of view and work in a camera space that looks down +Z;
 * only the view matrix switches to -Z.
 */
#include "platform/camera/camera.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {
int gScreenWidth = 1280;
int gScreenHeight = 720;
}  // namespace

int Screen::width() { return gScreenWidth; }
int Screen::height() { return gScreenHeight; }
void Screen::SetSize(int width, int height) {
  // One bad dimension refuses both, so the stored height stays positive and aspect() never divides
  // by zero.
  if (width <= 0 || height <= 0) {
    Log::Warning(fmt::format("Screen size {}x{} refused.", width, height));
    return;
  }
  gScreenWidth = width;
  gScreenHeight = height;
}

namespace {

bool IsMainCandidate(const Camera& c) {
  const GameObject& go = c.gameObject();
  return c.enabled() && !c.IsDestroying() && !go.IsDestroying() && go.activeInHierarchy() &&
         go.CompareTag("MainCamera");
}

}  // namespace

Camera* Camera::main() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  // The enabled cameras, kept by the engine: many components ask every frame, so no search.
  Camera* found = nullptr;
  for (Camera* c : engine->EnabledOf<Camera>()) {
    if (!IsMainCandidate(*c)) continue;
    // A lone candidate is returned without a search; a second one triggers the ordered search.
    if (found) {
      // Several candidates: the first in creation order wins, which only a search knows.
      for (Camera* inOrder : engine->FindObjectsOfType<Camera>()) {
        if (IsMainCandidate(*inOrder)) return inOrder;
      }
    }
    found = c;
  }
  return found;
}

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Mat4 Camera::projectionMatrix() const {
  return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
  Mat4 flipZ;
  flipZ(2, 2) = -1;
  // The pose is rebuilt with unit scale, so scaling the camera's object does not distort the view.
  return flipZ * Inverse(Mat4::TRS(transform().position(), transform().rotation(), Vec3::one()));
}

// Maps pixels to -1..1 and widens them by the view angle. At 1280x720 and 90 degrees, the centre
// (640, 360) gives (0, 0, 1) and the right edge gives x = 1.78.
Vec3 Camera::ViewDirection(float screenX, float screenY) const {
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::kDeg2Rad);
  const float nx = 2 * screenX / static_cast<float>(Screen::width()) - 1;
  const float ny = 2 * screenY / static_cast<float>(Screen::height()) - 1;
  return {nx * tanHalf * aspect(), ny * tanHalf, 1};
}

Ray Camera::ScreenPointToRay(Vec3 screenPoint) const {
  const Vec3 view = ViewDirection(screenPoint.x, screenPoint.y);
  const Quat rotation = transform().rotation();
  // The view vector has z = 1, so scaling it by nearClipPlane lands exactly on the near plane.
  const Vec3 origin = transform().position() + rotation * (view * nearClipPlane);
  return {origin, Normalized(rotation * view)};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Vec3 local = Inverse(transform().rotation()) * (world - transform().position());
  // A point level with the camera has no projection; this avoids dividing by a depth near zero.
  if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::kDeg2Rad);
  const float nx = local.x / (local.z * tanHalf * aspect());
  const float ny = local.y / (local.z * tanHalf);
  return {(nx + 1) * 0.5f * static_cast<float>(Screen::width()),
          (ny + 1) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screenPoint) const {
  // Scaling a z = 1 vector makes screenPoint.z a depth along forward, not a length along the ray.
  const Vec3 view = ViewDirection(screenPoint.x, screenPoint.y) * screenPoint.z;
  return transform().position() + transform().rotation() * view;
}

DZ_REGISTER_COMPONENT(Camera);

}  // namespace dz
