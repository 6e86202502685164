// The camera rig: virtual cameras are poses the main camera can take; a CameraBrain on the
// main camera blends it to the live one. The live virtual camera is the active and enabled
// one with the highest priority; among equals, the one switched on most recently. Switching
// a virtual camera's object (or the component) on makes the brain blend to it when it wins;
// switching the live one off blends back to the next one, or, when none is left, to the pose
// other code gives the camera (a follow script), or leaves it where it is when nothing moves
// it.
//
// Timing: the rig runs at the end of the frame, after every LateUpdate, so it has the last
// word on the main camera's pose; a blend starts at the end of the frame in which the live
// camera changed, and IsBlending() reads true from then until the blend has run its time.
// At the brain's first frame it cuts to the live camera without blending.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/core/ref.h"

namespace dz {

class CameraBrain;
class CameraNoise;

// Where a camera is, where it looks and how wide.
struct CameraPose {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
};

class VirtualCamera : public Component {
 public:
  int priority = 10;           // higher wins
  Ref<Transform> follow;       // when set, the position is follow's position + followOffset
  Vec3 followOffset{0, 0, 0};  // world metres
  Ref<Transform> lookAt;       // when set, the camera turns to face its position
  float fieldOfView = 60;      // vertical, degrees [Limit: 1..179]

  // The pose the main camera takes while this one is live: its own transform's, moved by
  // follow and turned by lookAt when set, shaken by an enabled CameraNoise on its object.
  CameraPose CurrentPose() const;
  // True while a brain shows (or blends to) this camera.
  bool IsLive() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<VirtualCamera>& f) {
    f("priority", &VirtualCamera::priority)("follow", &VirtualCamera::follow)(
        "followOffset", &VirtualCamera::followOffset)("lookAt", &VirtualCamera::lookAt)(
        "fieldOfView", &VirtualCamera::fieldOfView);
  }

 private:
  friend class CameraRig;
  uint64_t switchedOnAt_ = 0;  // the rig's activation counter when last switched on
};

// A small shake added to the virtual camera on the same object: smooth value noise on each
// axis, the same for the same seed in every run. The offsets scale with amplitudeGain; the
// shake's speed scales with frequencyGain.
class CameraNoise : public Component {
 public:
  float amplitudeGain = 1;          // 0 stops the shake [Limit: >= 0]
  float frequencyGain = 1;          // [Limit: >= 0]
  float positionAmplitude = 0.02f;  // metres at gain 1, per axis
  float rotationAmplitude = 0.3f;   // degrees at gain 1, per axis
  float frequency = 2;              // noise cycles per second at frequency gain 1
  int seed = 0;

  // The shake now; zero when amplitudeGain is 0.
  Vec3 PositionOffset() const;
  Quat RotationOffset() const;
  // Seconds of noise time passed (scaled game time x frequency x frequencyGain).
  float noiseTime() const { return noiseTime_; }

  void LateUpdate() override;

  static void Fields(FieldList<CameraNoise>& f) {
    f("amplitudeGain", &CameraNoise::amplitudeGain)("frequencyGain", &CameraNoise::frequencyGain)(
        "positionAmplitude", &CameraNoise::positionAmplitude)(
        "rotationAmplitude", &CameraNoise::rotationAmplitude)("frequency", &CameraNoise::frequency)(
        "seed", &CameraNoise::seed);
  }

 private:
  float Channel(int channel) const;  // -1..1
  float noiseTime_ = 0;
};

// Put on the main camera (the object with the Camera tagged "MainCamera"). It writes its own
// transform and, when its object has a Camera, that camera's field of view.
class CameraBrain : public Component {
 public:
  float defaultBlend = 2;        // seconds of a blend, eased in and out [Limit: >= 0; 0 cuts]
  bool ignoreTimeScale = false;  // blends on real time (they go on while the game is paused)

  bool IsBlending() const { return blending_; }
  // 0..1 through the current blend (1 when not blending).
  float BlendProgress() const;
  // The live virtual camera, or nullptr when none is active.
  VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<CameraBrain>& f) {
    f("defaultBlend", &CameraBrain::defaultBlend)("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
  }

 private:
  friend class CameraRig;
  void Refresh(VirtualCamera* best, float realDelta, float scaledDelta);
  CameraPose CurrentOutput() const;
  void Apply(const CameraPose& pose);

  Ref<VirtualCamera> live_;
  bool started_ = false;
  bool inControl_ = false;  // the rig wrote the pose last frame
  bool blending_ = false;
  float blendElapsed_ = 0;
  float blendSeconds_ = 0;
  CameraPose blendFrom_;
  CameraPose lastOutput_;      // what the rig wrote last; other code may have moved it since
  float ownFieldOfView_ = 60;  // the camera's field of view before the rig took over
};

// The engine service that knows the virtual cameras and brains and runs the brains at the
// end of each frame.
class CameraRig final : public EngineService, public EngineSystem {
 public:
  explicit CameraRig(Engine& engine);
  ~CameraRig() override;

  // The camera that wins now (see the top of this file), or nullptr.
  VirtualCamera* Live() const;

  void EndFrame() override;

 private:
  friend class VirtualCamera;
  friend class CameraBrain;
  void SwitchedOn(VirtualCamera& camera);
  void SwitchedOff(VirtualCamera& camera);
  void AddBrain(CameraBrain& brain);
  void RemoveBrain(CameraBrain& brain);

  Engine& engine_;
  std::vector<Ref<VirtualCamera>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  std::vector<Ref<CameraBrain>> brainsVisited_;  // EndFrame's copy, kept to reuse its storage
  uint64_t switchCounter_ = 0;
};

}  // namespace dz
