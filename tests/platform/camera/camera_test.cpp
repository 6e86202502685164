/*
 * Checks that the camera's conversions between world points, screen points and rays agree with
 * each other, and which camera counts as the main one. The first test sends points through the
 * conversions and back, with a camera that is moved and turned so that neither part of its pose
 * can be ignored. The second changes tags, enabling, activation and lifetime, and asks for the
 * main camera after each change.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace dz {
namespace {

TEST(CameraTest, ScreenPointsAndRaysAgree) {
  Engine engine;
  Screen::SetSize(1280, 720);
  GameObject& go = engine.CreateObject("Cam");
  go.set_tag("MainCamera");
  go.transform().set_position({0, 2, -10});
  go.transform().set_rotation(Quat::Euler(0, 30, 0));
  Camera& cam = go.AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), &cam);

  // 640 by 360 is the middle of the 1280 by 720 screen, so the ray must run straight along the
  // camera's forward axis.
  const Ray centre = cam.ScreenPointToRay({640, 360, 0});
  EXPECT_TRUE(Approximately(centre.direction, go.transform().forward(), 1e-5f));

  const Vec3 points[] = {{0, 2, 0}, {3, 4, 5}, {-2, 0, 1}};
  for (Vec3 p : points) {
    const Vec3 screen = cam.WorldToScreenPoint(p);
    // The round trip can only work if the screen point carries the depth too, since x and y alone
    // fit every point along one ray.
    EXPECT_TRUE(Approximately(cam.ScreenToWorldPoint(screen), p, 1e-3f))
        << p.x << "," << p.y << "," << p.z;
    const Ray ray = cam.ScreenPointToRay(screen);
    const Vec3 toPoint = Normalized(p - ray.origin);
    EXPECT_TRUE(Approximately(ray.direction, toPoint, 1e-4f));
  }
  // The top-right corner of the screen is up and to the right of the view.
  const Vec3 corner =
      Inverse(go.transform().rotation()) * cam.ScreenPointToRay({1280, 720, 0}).direction;
  // The inverse rotation brings the ray into the camera's own axes, where positive x is right and
  // positive y is up, whatever way the camera is turned.
  EXPECT_GT(corner.x, 0);
  EXPECT_GT(corner.y, 0);

  go.set_tag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraTest, TheMainCameraFollowsEnablingActivationTagsAndCreationOrder) {
  Engine engine;
  auto makeCamera = [&](const char* name) -> Camera& {
    GameObject& go = engine.CreateObject(name);
    go.set_tag("MainCamera");
    return go.AddComponent<Camera>();
  };
  Camera& first = makeCamera("First");
  Camera& second = makeCamera("Second");
  EXPECT_EQ(Camera::main(), &first);  // the first created, though both qualify

  first.set_enabled(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Enabled again after the second one: creation order still decides.
  second.gameObject().SetActive(true);
  first.set_enabled(true);
  EXPECT_EQ(Camera::main(), &first);
  first.gameObject().set_tag("Untagged");
  EXPECT_EQ(Camera::main(), &second);

  Destroy(second.gameObject());
  // The step gives the destruction a frame to take effect before the main camera is asked for
  // again.
  engine.Step(1.0 / 60);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& late = makeCamera("Late");
  EXPECT_EQ(Camera::main(), &late);
}

}  // namespace
}  // namespace dz
