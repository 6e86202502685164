// CameraBlendListener: runs one pending continuation when the camera rig's blend between
// virtual cameras ends. There is a single slot for the whole scene, held by the listener
// that watches (the last one enabled): setting a continuation replaces the one waiting, and
// it runs once, at the end of the next blend.
#pragma once

#include <functional>

#include "platform/camera/camera_rig.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class CameraBlendListener : public Component {
 public:
  Ref<CameraBrain> blender;

  // Without an enabled listener watching a blender nothing would ever run the continuation
  // and the game would wait for good: it runs at once then.
  static void OnCameraBlendComplete(std::function<void()> callback);
  static void ClearPending();

  // The brain on this object; failing that, the main camera's (given one when it has none,
  // so that the tables' virtual cameras can take the view).
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // The rig runs after every LateUpdate, so this sees the state it left the frame before.
  void LateUpdate() override;

  static void Fields(FieldList<CameraBlendListener>& f) { f("blender", &CameraBlendListener::blender); }

 private:
  std::function<void()> pending_;
  bool wasBlending_ = false;
  static inline Ref<CameraBlendListener> watching_;  // reads empty once it has gone
};

}  // namespace dz
