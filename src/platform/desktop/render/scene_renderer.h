// SceneRenderer: draws the active scene as the main camera sees it, with OpenGL 3.3 core.
// Every visible object with a MeshRenderer is drawn in its primitive shape and materials
// (scene_shaders.h: linear light written out as sRGB) under a sun whose shadow map covers
// the ground around the player, over a ground and a sky that fade into each other with
// distance; outlines in their colour; world space labels (WorldText) as readable text
// facing the camera, colour markup in colour; and characters posed from their animator
// parameters.
//
// The world may be drawn at a share of the framebuffer's size (SetResolutionScale, which
// resolution_controller.h picks from the frame times) and stretched onto it; whatever is
// drawn over it afterwards (the HUD) keeps the framebuffer's own size. Objects are drawn
// nearest first, so that hidden pixels are rejected before they are shaded. The sun's
// shadow map is drawn again every few frames (fewer in the low tier), so a moving thing's
// shadow may trail it by a frame or two.
//
// Valid while the OpenGL context it was initialised in is current; destroy it before the
// context goes away.
//
// The context should have a depth buffer and an 8-bit stencil buffer: outlines use the
// stencil to stay outside their object's silhouette (without one they are drawn as plain
// inverted hulls, which also ring the object's inner parts).
//
// How the parts of each shape take the material slots: primitive_geometry.h. The poses:
// pose.h. The projection uses the framebuffer's aspect (width / height), whatever Screen
// says; the front end keeps Screen's size equal to it for game code's screen maths.
#pragma once

#include <memory>
#include <string>

#include "platform/desktop/render/render_targets.h"
#include "platform/foundation/math.h"

namespace dz {
class Engine;
class Transform;
}

namespace dz::desktop {

struct SceneRenderStats {
  int objects = 0;    // MeshRenderers drawn
  int labels = 0;     // world-space texts drawn
  int culled = 0;     // MeshRenderers outside the camera's view, not drawn
  int outlines = 0;   // outlined MeshRenderers drawn (each a second draw call)
  int drawCalls = 0;  // all of them: ground, meshes, outlines, labels
  int internalWidth = 0, internalHeight = 0;  // pixels the world was drawn at
};

// How much the sun's shadows cost: the low tier suits slow machines (a smaller map, one
// filtered lookup per pixel instead of four).
enum class RenderTier { Low, High };

// The world's look. The defaults suit the game's daylight scenes. Colours are sRGB, as
// authored; lighting mixes them in linear light.
struct SceneLook {
  Color sky{0.53f, 0.75f, 0.92f, 1};         // the sky at the horizon, and the distance's fog
  Color zenith{0.24f, 0.47f, 0.82f, 1};      // the sky straight up
  Color ground{0.42f, 0.66f, 0.3f, 1};  // a plane under the level out to the horizon
  bool drawGround = true;
  // Metres; a little below y = 0, so that a level's own floor at 0 is the one that shows.
  float groundHeight = -0.05f;
  Vec3 lightDirection{-0.35f, -1.0f, 0.45f};  // the way the light travels (any length)
  Color lightColor{0.88f, 0.86f, 0.8f, 1};
  Color skyAmbient{0.62f, 0.68f, 0.78f, 1};    // ambient on faces turned up
  Color groundAmbient{0.5f, 0.47f, 0.4f, 1};   // ambient on faces turned down
  // Metres from the camera: fog starts, then hides everything (a fraction of the camera's
  // far plane when that is nearer).
  float fogStart = 70, fogEnd = 260;
  float shadowReach = 20;  // metres: half the width of the shadowed square around the player
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and makes the meshes and the label font; needs a current OpenGL
  // 3.3 core context. False, with the reason in `error`, when that fails.
  bool Initialize(std::string& error);
  // Draws into the current framebuffer of width x height pixels (the whole viewport).
  // Without Initialize, or without a usable main camera, it clears to the sky only. Leaves
  // the scissor, depth, stencil, cull and blend tests off, depth and stencil writes on, and
  // no program or vertex array bound.
  void Render(const Engine& engine, int width, int height);
  SceneRenderStats LastStats() const { return stats_; }
  // Draws one model alone (`model` and every MeshRenderer below it, posed) into `target`,
  // width x height, which keeps it as a texture for a menu to show: lit as the world is
  // (sun, sky and ground light, highlights, the tier looks; no shadow, fog, ground or sky)
  // over a clear background (alpha 0), seen along `viewDirection` and framed whole. False
  // when nothing was drawn (nothing to draw under the model, no Initialize, the target
  // refused). Leaves the state as Render does, and the framebuffer that was bound.
  bool RenderModel(const Engine& engine, const Transform& model, ColourTarget& target, int width,
                   int height, Vec3 viewDirection = {-0.5f, -0.35f, 1});

  void SetLook(const SceneLook& look);
  const SceneLook& look() const { return look_; }
  // The share of the framebuffer's width and height the world is drawn at, 0.25 to 1.
  void SetResolutionScale(float scale);
  float resolutionScale() const { return resolutionScale_; }
  void SetTier(RenderTier tier) { tier_ = tier; }
  RenderTier tier() const { return tier_; }

 private:
  void LeaveThePromisedState();

  struct Impl;
  std::unique_ptr<Impl> impl_;
  SceneRenderStats stats_;
  SceneLook look_;
  float resolutionScale_ = 1;
  RenderTier tier_ = RenderTier::High;
};

}  // namespace dz::desktop
