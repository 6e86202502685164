#include "platform/camera/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {

DZ_REGISTER_COMPONENT(VirtualCamera);
DZ_REGISTER_COMPONENT(CameraNoise);
DZ_REGISTER_COMPONENT(CameraBrain);

namespace {
// A blend this close to its end (seconds) counts as ended, so that float rounding in a sum
// of frame times does not cost it a frame.
constexpr float kBlendEndTolerance = 1e-5f;

// A 32-bit integer mix (two multiply-xorshift rounds): neighbouring inputs give unrelated
// outputs, which is all the lattice of a value noise needs.
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

// -1..1 at a lattice point of one noise channel.
float Lattice(int seed, int channel, int64_t point) {
  uint32_t h = Mix(static_cast<uint32_t>(seed) ^ 0x9e3779b9u);
  h = Mix(h ^ static_cast<uint32_t>(channel));
  h = Mix(h ^ static_cast<uint32_t>(point));
  h = Mix(h ^ static_cast<uint32_t>(static_cast<uint64_t>(point) >> 32));
  return static_cast<float>(h >> 8) * (2.0f / 16777216.0f) - 1.0f;
}
}  // namespace

// --- VirtualCamera ---

CameraPose VirtualCamera::CurrentPose() const {
  CameraPose pose;
  const Transform* followed = follow.get();
  pose.position = followed ? followed->position() + followOffset : transform().position();
  const Transform* watched = lookAt.get();
  pose.rotation =
      watched ? Quat::LookRotation(watched->position() - pose.position) : transform().rotation();
  pose.fieldOfView = fieldOfView;
  if (const CameraNoise* noise = GetComponent<CameraNoise>();
      noise && noise->isActiveAndEnabled()) {
    pose.position += pose.rotation * noise->PositionOffset();
    pose.rotation = pose.rotation * noise->RotationOffset();
  }
  return pose;
}

bool VirtualCamera::IsLive() const {
  const CameraRig* rig = gameObject().engine().FindService<CameraRig>();
  return rig && rig->Live() == this;
}

void VirtualCamera::OnEnable() { gameObject().engine().Service<CameraRig>().SwitchedOn(*this); }
void VirtualCamera::OnDisable() { gameObject().engine().Service<CameraRig>().SwitchedOff(*this); }

// --- CameraNoise ---

float CameraNoise::Channel(int channel) const {
  const float t = noiseTime_;
  const float floor = std::floor(t);
  const float f = t - floor;
  const auto point = static_cast<int64_t>(floor);
  const float a = Lattice(seed, channel, point);
  const float b = Lattice(seed, channel, point + 1);
  const float s = f * f * (3.0f - 2.0f * f);  // smooth between lattice points
  return a + (b - a) * s;
}

Vec3 CameraNoise::PositionOffset() const {
  if (amplitudeGain == 0) return Vec3::zero();
  return Vec3{Channel(0), Channel(1), Channel(2)} * (positionAmplitude * amplitudeGain);
}

Quat CameraNoise::RotationOffset() const {
  if (amplitudeGain == 0) return Quat::identity();
  return Quat::Euler(Vec3{Channel(3), Channel(4), Channel(5)} *
                     (rotationAmplitude * amplitudeGain));
}

void CameraNoise::LateUpdate() {
  noiseTime_ += Time::deltaTime() * frequency * std::max(0.0f, frequencyGain);
}

// --- CameraBrain ---

float CameraBrain::BlendProgress() const {
  if (!blending_ || blendSeconds_ <= 0) return 1;
  return Mathf::Clamp01(blendElapsed_ / blendSeconds_);
}

void CameraBrain::OnEnable() {
  started_ = false;
  gameObject().engine().Service<CameraRig>().AddBrain(*this);
}

void CameraBrain::OnDisable() {
  blending_ = false;
  gameObject().engine().Service<CameraRig>().RemoveBrain(*this);
}

CameraPose CameraBrain::CurrentOutput() const {
  const Camera* camera = GetComponent<Camera>();
  return {transform().position(), transform().rotation(),
          camera ? camera->fieldOfView : ownFieldOfView_};
}

void CameraBrain::Apply(const CameraPose& pose) {
  lastOutput_ = pose;
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (Camera* camera = GetComponent<Camera>()) camera->fieldOfView = pose.fieldOfView;
}

void CameraBrain::Refresh(VirtualCamera* best, float realDelta, float scaledDelta) {
  if (!started_) {
    started_ = true;
    if (!inControl_) ownFieldOfView_ = CurrentOutput().fieldOfView;
    live_ = best;
    blending_ = false;
    if (best) Apply(best->CurrentPose());
    inControl_ = best != nullptr;
    return;
  }

  // A destroyed live camera reads as none: that is a change too, when the rig was in charge.
  const bool changed = best != live_.get() || (!best && !live_.Id().IsNone());
  if (changed) {
    if (inControl_) {
      blendFrom_ = lastOutput_;  // not the transform: a follow script may have moved it
    } else {
      blendFrom_ = CurrentOutput();  // the rig takes over from other code
      ownFieldOfView_ = blendFrom_.fieldOfView;
    }
    blendSeconds_ = std::max(0.0f, defaultBlend);
    blendElapsed_ = 0;
    blending_ = blendSeconds_ > 0;
    live_ = best;
  } else if (blending_) {
    blendElapsed_ += ignoreTimeScale ? realDelta : scaledDelta;
  }
  if (!best && !blending_ && !inControl_) return;  // other code owns the camera

  CameraPose target;
  if (best) {
    target = best->CurrentPose();
  } else {
    // Back to the camera's own pose: as other code (a follow script) left it this frame.
    target = CurrentOutput();
    target.fieldOfView = ownFieldOfView_;
  }
  if (blending_ && blendElapsed_ >= blendSeconds_ - kBlendEndTolerance) blending_ = false;
  if (blending_) {
    const float s = Mathf::SmoothStep(0, 1, blendElapsed_ / blendSeconds_);
    Apply({Lerp(blendFrom_.position, target.position, s),
           Slerp(blendFrom_.rotation, target.rotation, s),
           Mathf::Lerp(blendFrom_.fieldOfView, target.fieldOfView, s)});
  } else {
    Apply(target);
  }
  inControl_ = best != nullptr || blending_;
}

// --- CameraRig ---

CameraRig::CameraRig(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
CameraRig::~CameraRig() { engine_.RemoveSystem(this); }

void CameraRig::SwitchedOn(VirtualCamera& camera) {
  camera.switchedOnAt_ = ++switchCounter_;
  if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
    cameras_.emplace_back(camera);
}

void CameraRig::SwitchedOff(VirtualCamera& camera) {
  std::erase_if(cameras_,
                [&camera](const Ref<VirtualCamera>& c) { return c.get() == &camera || !c; });
}

void CameraRig::AddBrain(CameraBrain& brain) {
  if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end())
    brains_.emplace_back(brain);
}

void CameraRig::RemoveBrain(CameraBrain& brain) {
  std::erase_if(brains_, [&brain](const Ref<CameraBrain>& b) { return b.get() == &brain || !b; });
}

VirtualCamera* CameraRig::Live() const {
  VirtualCamera* best = nullptr;
  for (const Ref<VirtualCamera>& ref : cameras_) {
    VirtualCamera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (!best || c->priority > best->priority ||
        (c->priority == best->priority && c->switchedOnAt_ > best->switchedOnAt_)) {
      best = c;
    }
  }
  return best;
}

void CameraRig::EndFrame() {
  const TimeState& time = engine_.time();
  VirtualCamera* best = Live();
  // A copy: a brain's write may not change the list, but keep the loop safe regardless.
  // The copy's storage is kept from frame to frame (no allocation per frame).
  brainsVisited_.assign(brains_.begin(), brains_.end());
  for (const Ref<CameraBrain>& ref : brainsVisited_) {
    if (CameraBrain* brain = ref.get(); brain && brain->isActiveAndEnabled()) {
      brain->Refresh(best, time.unscaledDeltaTime, time.deltaTime);
    }
  }
}

}  // namespace dz
