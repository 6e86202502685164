// What one frame draws, gathered from the engine without OpenGL: the main camera's view;
// every visible MeshRenderer with its world matrix (the transform hierarchy with lossy
// scale, and the character poses of pose.h), its material colours and its outline; the
// parts of every visible look (look_draws.h); the shown outlines; the world labels. Its
// lists keep their storage from frame to frame.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "platform/desktop/render/look_draws.h"
#include "platform/desktop/render/primitive_geometry.h"
#include "platform/foundation/math.h"

namespace dz {
class Engine;
class Transform;
class WorldText;
}  // namespace dz

namespace dz::desktop {

struct SceneView {
  Vec3 cameraPosition;
  Vec3 cameraForward;
  Mat4 viewProjection;  // world to OpenGL clip space
  float farClip = 1000;
};

struct MeshDraw {
  Mat4 model;  // object to world, pose included, without the shape's size
  // Column-major 3x3: unit-space normals to world normals (the shape's stretch included);
  // not normalised.
  std::array<float, 9> normalMatrix{};
  ShapeStretch stretch;
  PrimitiveShape shape = PrimitiveShape::Box;
  int smoothMesh = -1;  // a look's part or a Smooth shape: this mesh of smoothMeshes()
  std::array<Color, kPrimitivePartCount> colors{};  // by part (see primitive_geometry.h)
  int outline = -1;                                 // index into outlines(), or -1
  bool mirrored = false;  // a negative scale turns it inside out: its winding flips
};

// Sets normalMatrix from model and stretch.scale.
void SetNormalMatrix(MeshDraw& draw);

struct OutlineDraw {
  Color color;
  float width = 0;  // pixels
};

struct LabelDraw {
  const WorldText* text = nullptr;
  Vec3 anchor;
  Vec3 right;  // world direction of the text's x, one line long (fontSize)
  Vec3 up;     // world direction of the text's y, one line long
};

class SceneDrawList {
 public:
  // Gathers the frame for a framebuffer of the given aspect (width / height) at `seconds`
  // of game time. False when the engine has no usable main camera; the lists are then
  // empty. Valid until the scene changes.
  bool Collect(const Engine& engine, float aspect, double seconds);

  const SceneView& view() const { return view_; }
  const std::vector<MeshDraw>& meshes() const { return meshes_; }
  const std::vector<OutlineDraw>& outlines() const { return outlines_; }
  const std::vector<LabelDraw>& labels() const { return labels_; }
  int culled() const { return culled_; }  // renderers and looks outside the view, not in meshes()
  const SmoothMeshCache& smoothMeshes() const { return looks_.meshes(); }

 private:
  struct Marked {
    const Transform* transform = nullptr;
    Mat4 pose;      // poses_
    int index = 0;  // outlined_
    friend bool operator<(const Marked& a, const Marked& b) {
      return std::less<const Transform*>()(a.transform, b.transform);
    }
  };
  void Clear();
  bool IsVisible(Vec3 centre, float radius) const;

  SceneView view_;
  std::array<Vec4, 6> frustum_{};  // inward planes (normal, distance), normalised
  std::vector<MeshDraw> meshes_;
  std::vector<OutlineDraw> outlines_;
  std::vector<LabelDraw> labels_;
  std::vector<Marked> poses_;     // posed animator objects, sorted by transform
  std::vector<Marked> outlined_;  // shown outlines' objects, sorted by transform
  LookDraws looks_;
  int culled_ = 0;
};

}  // namespace dz::desktop
