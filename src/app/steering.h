// Steering the player character as a thumb on the joystick would: find the player, find the
// way on the navigation mesh, and turn a direction on the ground into stick axes relative to
// the main camera. Shared by scripted play and the autopilot.
#pragma once

#include "platform/foundation/math.h"
#include "platform/navigation/nav_mesh.h"

namespace dz {

class Engine;
class Transform;

// The first object tagged "Player", or nullptr.
Transform* FindPlayer(const Engine& engine);

float GroundDistance(Vec3 a, Vec3 b);

// The main camera's yaw in degrees (0 looks along +z), 0 without a main camera.
float MainCameraYawDegrees();

// Where the player should head for now: the first corner of the path on the navigation mesh
// that it has not reached, or straight at the target when there is no path (no mesh yet).
// `path` is scratch space, reused between calls.
Vec3 NextWaypoint(Vec3 from, Vec3 to, NavMeshPath& path);

// The stick ("Horizontal", "Vertical") that walks from `from` toward `to` on the ground
// plane when the camera looks along `cameraYawDegrees` (0: along +z, 90: along +x): at most
// length 1, zero when the two are at the same place.
Vec2 StickToward(Vec3 from, Vec3 to, float cameraYawDegrees);

}  // namespace dz
