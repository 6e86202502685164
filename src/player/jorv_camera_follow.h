// JorvCameraFollow: the third-person orbit camera of the gameplay scene. It follows a target
// (the player character), orbits it from the look pad's "Mouse X" / "Mouse Y", keeps a zoom
// distance and pulls in towards the target when scenery blocks the view. Its yaw is what the
// player's joystick calls forward. While the table game's virtual cameras hold the view it
// keeps running underneath: the camera rig has the last word at the end of the frame.
//
// Smoothing: a sharpness k (1/s) closes 1 - e^(-k dt) of the remaining gap per step. The
// defaults make rotation, following and pulling in immediate and ease only the return to
// the wanted distance once the view is clear (time constant 0.1 s).
#pragma once

#include <array>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_queries.h"
#include "platform/core/transform.h"
#include "player/close_camera_model.h"

namespace dz {

class JorvCameraFollow : public Component {
 public:
  // Sphere-cast hits seen per step; obstructions beyond these are not seen.
  static constexpr int MaxObstructions = 32;

  Ref<dz::Transform> target;             // handed to SetTarget when the component starts
  Ref<Camera> camera;                    // the camera on this object, looked up in Awake
  Vec2 FollowPointFraming{0, 0};         // units along the camera's right (x) and up (y)
  float FollowingSharpness = 10000;      // 1/s
  float DefaultDistance = 6;             // units, the starting orbit distance
  float MinDistance = 0;                 // units
  float MaxDistance = 10;                // units
  float DistanceMovementSpeed = 5;       // units per unit of zoom input
  float DistanceMovementSharpness = 10;  // 1/s, the return to TargetDistance when unobstructed
  bool InvertX = false;
  bool InvertY = false;
  float DefaultVerticalAngle = 20;      // degrees; positive looks down on the target
  float MinVerticalAngle = -90;         // degrees
  float MaxVerticalAngle = 90;          // degrees
  float RotationSpeed = 1;              // degrees per unit of look input
  float RotationSharpness = 10000;      // 1/s
  float ObstructionCheckRadius = 0.2f;  // units
  LayerMask ObstructionLayers = LayerMask::Everything();
  float ObstructionSharpness = 10000;  // 1/s, how fast the distance shrinks to a blocker
  // Nearer than this to its target, the camera hides the followed character's model, which it
  // would otherwise see from inside (units).
  float HideTargetCloserThan = 1;
  // Colliders that never obstruct: SetTarget refills it with the target's own.
  std::vector<Ref<Collider>> IgnoredColliders;
  float scrollInput = 0;  // zoom input handed to every step

  Vec3 PlanarDirection = Vec3::forward();  // the orbit's horizontal facing; read and written
  float TargetDistance = 6;                // units, the wanted orbit distance; read and written

  // The camera's own transform.
  dz::Transform& Transform() const { return transform(); }
  // What the camera follows; nullptr before SetTarget and once the target is destroyed.
  dz::Transform* FollowTransform() const { return followTransform_.get(); }

  void Awake() override;
  void Start() override;
  // After all per-frame work of the frame, so the camera frames where the target ended up.
  void LateUpdate() override;
  void OnDisable() override;  // shows the followed character's model again

  // Follows t from its current position, facing along its forward, and ignores every
  // collider active on t and its children now (colliders added later do obstruct).
  // A null t stops the following and leaves the rest as it was.
  void SetTarget(dz::Transform* t);
  // One camera step: rotationInput.x is horizontal look, .y vertical look (.z is not read),
  // zoomInput changes the wanted distance. Does nothing without a followed transform.
  void UpdateWithInput(float deltaTime, float zoomInput, Vec3 rotationInput);

  static void Fields(FieldList<JorvCameraFollow>& f) {
    f("target", &JorvCameraFollow::target)("FollowPointFraming",
                                           &JorvCameraFollow::FollowPointFraming)(
        "FollowingSharpness", &JorvCameraFollow::FollowingSharpness)(
        "DefaultDistance", &JorvCameraFollow::DefaultDistance)("MinDistance",
                                                               &JorvCameraFollow::MinDistance)(
        "MaxDistance", &JorvCameraFollow::MaxDistance)("DistanceMovementSpeed",
                                                       &JorvCameraFollow::DistanceMovementSpeed)(
        "DistanceMovementSharpness", &JorvCameraFollow::DistanceMovementSharpness)(
        "InvertX", &JorvCameraFollow::InvertX)("InvertY", &JorvCameraFollow::InvertY)(
        "DefaultVerticalAngle", &JorvCameraFollow::DefaultVerticalAngle)(
        "MinVerticalAngle", &JorvCameraFollow::MinVerticalAngle)(
        "MaxVerticalAngle", &JorvCameraFollow::MaxVerticalAngle)(
        "RotationSpeed", &JorvCameraFollow::RotationSpeed)("RotationSharpness",
                                                           &JorvCameraFollow::RotationSharpness)(
        "ObstructionCheckRadius", &JorvCameraFollow::ObstructionCheckRadius)(
        "ObstructionLayers", &JorvCameraFollow::ObstructionLayers)(
        "ObstructionSharpness", &JorvCameraFollow::ObstructionSharpness)(
        "HideTargetCloserThan", &JorvCameraFollow::HideTargetCloserThan)(
        "IgnoredColliders", &JorvCameraFollow::IgnoredColliders)("scrollInput",
                                                                 &JorvCameraFollow::scrollInput);
  }

 private:
  // Reads the look axes and runs one step on this frame's game time.
  void HandleCameraInput();
  // The nearest collider that obstructs the view back along `view`, or nullptr.
  const RaycastHit* FindObstruction(const Ray& view);
  // The nearest hit of the last cast that obstructs, or nullptr.
  const RaycastHit* NearestObstruction() const;
  bool IsIgnored(const Collider* collider) const;

  Ref<dz::Transform> followTransform_;
  bool _distanceIsObstructed = false;  // an obstruction was found on the last step
  float _currentDistance = 6;          // units, the distance in use
  float _targetVerticalAngle = 20;     // degrees, the wanted pitch
  int _obstructionCount = 0;           // hits of the last sphere cast
  std::array<RaycastHit, MaxObstructions> _obstructions{};  // reused so a step allocates nothing
  Vec3 _currentFollowPosition;  // the smoothed followed point
  CloseCameraModel _closeModel;  // the followed character's model, hidden while too close
};

}  // namespace dz
