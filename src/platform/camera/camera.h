// Cameras and the screen. Screen points are in pixels with the origin at the bottom left
// (x right, y up); their z is the distance in front of the camera along its forward.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"

namespace dz {

class Screen {
 public:
  static int width();   // pixels; 1280 until the front end sets the window's size
  static int height();  // pixels; 720 until set
  static void SetSize(int width, int height);  // non-positive sizes are refused
};

class Camera : public Component {
 public:
  float fieldOfView = 60;      // vertical, degrees [Limit: 1..179]
  float nearClipPlane = 0.3f;  // metres
  float farClipPlane = 1000;   // metres
  int depth = 0;               // draw order; the renderer draws lower depths first

  // The first enabled camera, in creation order, on an active object tagged "MainCamera";
  // nullptr when there is none.
  static Camera* main();

  float aspect() const;
  // OpenGL conventions (view space looks down -Z), for the renderer.
  Mat4 projectionMatrix() const;
  Mat4 worldToCameraMatrix() const;

  // The ray from the near plane through the screen point, in world space.
  Ray ScreenPointToRay(Vec3 screenPoint) const;
  // z is the distance in front of the camera (negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // The world point at screen (x, y) and distance z in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;

  static void Fields(FieldList<Camera>& f) {
    f("fieldOfView", &Camera::fieldOfView)("nearClipPlane", &Camera::nearClipPlane)(
        "farClipPlane", &Camera::farClipPlane)("depth", &Camera::depth);
  }

 private:
  Vec3 ViewDirection(float screenX, float screenY) const;  // camera space, z = 1
};

}  // namespace dz
