/*
 * Detects the end of a camera blend by comparing the brain's state from frame to frame, then runs
 * the stored continuation once. Callers use the static methods, which act on whichever listener is
 * watching.
 */
#include "tablegame/camera_blend_listener.h"

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace dz {

void CameraBlendListener::OnCameraBlendComplete(std::function<void()> callback) {
  CameraBlendListener* listener = watching_.get();
  if (!listener || !listener->blender) {
    if (callback) callback();
    return;
  }
  listener->pending_ = std::move(callback);
}

void CameraBlendListener::ClearPending() {
  if (CameraBlendListener* listener = watching_.get()) listener->pending_ = nullptr;
}

void CameraBlendListener::OnEnable() { watching_ = Ref<CameraBlendListener>(this); }

void CameraBlendListener::OnDisable() {
  // Another listener may have been enabled since and taken over; its place must stay.
  if (watching_.get() == this) watching_.reset();
}

void CameraBlendListener::Awake() {
  if (blender) return;
  if (CameraBrain* own = GetComponent<CameraBrain>()) {
    blender = Ref<CameraBrain>(own);
    return;
  }
  Camera* main = Camera::main();
  if (!main) return;
  CameraBrain* brain = main->GetComponent<CameraBrain>();
  if (!brain) brain = &main->gameObject().AddComponent<CameraBrain>();
  blender = Ref<CameraBrain>(brain);
}

void CameraBlendListener::LateUpdate() {
  CameraBrain* brain = blender.get();
  if (!brain) return;
  if (brain->IsBlending()) {
    wasBlending_ = true;
    return;
  }
  // Idle frames stop here, so a continuation set before the blend starts keeps waiting for it.
  if (!wasBlending_) return;
  wasBlending_ = false;
  if (!pending_) return;
  // The slot is emptied before the call, so that a continuation can store the next one without
  // losing it.
  std::function<void()> pending = std::move(pending_);
  pending_ = nullptr;
  pending();
}

DZ_REGISTER_COMPONENT(CameraBlendListener);

}  // namespace dz
