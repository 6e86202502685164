// What one frame draws, gathered from the engine without OpenGL: the main camera's view;
// every visible MeshRenderer with its world matrix (the transform hierarchy with lossy
// scale, and the character poses of pose.h), its materials and its outline; the parts of
// every visible look (look_draws.h); the objects outside the view that still cast a shadow
// into it; the shown outlines; the world labels. Its lists keep their storage from frame to
// frame.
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
  Vec3 shadowFocus;  // the middle of the sun's shadow square (sun_shadow.h)
};

// A material slot's light terms (platform/render/renderer.h), without its name.
struct SurfaceDraw {
  float roughness = 0.7f, metallic = 0, toon = 0, rim = 0;
  Color emissive = Color::black();  // sRGB, times the material's strength
  SurfaceLook look = SurfaceLook::Plain;
  friend bool operator==(const SurfaceDraw&, const SurfaceDraw&) = default;
};

struct MeshDraw {
  Mat4 model;  // object to world, pose included, without the shape's size
  // Column-major 3x3: unit-space normals to world normals (the shape's stretch included);
  // not normalised.
  std::array<float, 9> normalMatrix{};
  ShapeStretch stretch;
  PrimitiveShape shape = PrimitiveShape::Box;
  int smoothMesh = -1;  // a look's part or a Smooth shape: this mesh of smoothMeshes()
  // The level of detail, 0 the finest: of the smooth mesh (smooth_mesh_cache.h), or for a
  // primitive any level above 0 its coarse build.
  int detail = 0;
  std::array<Color, kPrimitivePartCount> colors{};  // by part (see primitive_geometry.h)
  std::array<SurfaceDraw, kPrimitivePartCount> surfaces{};  // by part, as the colours
  // Every part painted as part 0 (colour and surface): the parts need not be told apart.
  bool isOnePaint = false;
  int outline = -1;                                 // index into outlines(), or -1
  bool mirrored = false;  // a negative scale turns it inside out: its winding flips
  // Flat things (a floor, a road, a mat) cast no shadow worth its cost: only what stands
  // at least kMinShadowCasterHeight tall goes into the shadow map.
  bool castsShadow = false;
};

// Sets normalMatrix from model and stretch.scale.
void SetNormalMatrix(MeshDraw& draw);
// How a material's surface is drawn (its emissive scaled by its strength).
SurfaceDraw SurfaceOf(const Material& material);
inline constexpr float kMinShadowCasterHeight = 0.25f;  // metres
// A model seen alone (SceneDrawList::CollectModel): a narrow lens, so that it shows with
// little distortion, and a margin around it.
inline constexpr float kModelFieldOfView = 30;  // degrees, vertical
inline constexpr float kModelMargin = 1.1f;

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
  // Gathers one model alone (`model` and every MeshRenderer below it), seen along
  // `viewDirection` from far enough that the whole of it shows; no labels, no casters
  // outside it. False when the model has nothing to draw. The view's far clip lies just
  // behind the model.
  bool CollectModel(const Engine& engine, const Transform& model, Vec3 viewDirection, float aspect,
                    double seconds);
  // Also keeps, in shadowCasters(), the renderers outside the view within `reach` metres
  // of the shadow's focus (0, the default: none).
  void SetShadowReach(float reach) { shadowReach_ = reach; }

  const SceneView& view() const { return view_; }
  const std::vector<MeshDraw>& meshes() const { return meshes_; }
  const std::vector<MeshDraw>& shadowCasters() const { return shadowCasters_; }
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
  // The renderers in view (within `model` when it is not null), and the bounds of them.
  void CollectRenderers(const Engine& engine, double seconds, const Transform* model);
  bool IsVisible(Vec3 centre, float radius) const;
  // The meshes in view at the level of detail their distance from the camera asks.
  void ChooseDetail();

  SceneView view_;
  std::array<Vec4, 6> frustum_{};  // inward planes (normal, distance), normalised
  std::vector<MeshDraw> meshes_;
  std::vector<MeshDraw> shadowCasters_;
  float shadowReach_ = 0;
  Vec3 boundsMin_, boundsMax_;  // of the renderers in view, by their sized boxes
  std::vector<OutlineDraw> outlines_;
  std::vector<LabelDraw> labels_;
  std::vector<Marked> poses_;     // posed animator objects, sorted by transform
  std::vector<Marked> outlined_;  // shown outlines' objects, sorted by transform
  LookDraws looks_;
  int culled_ = 0;
};

}  // namespace dz::desktop
