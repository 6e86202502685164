// SceneRenderer: draws the active scene as the main camera sees it, with OpenGL 3.3 core.
// Every visible object with a MeshRenderer is drawn in its primitive shape and material
// colours under simple lighting, over a ground and a sky; outlines in their colour; world
// space labels (WorldText) as readable text facing the camera, colour markup in colour; and
// characters posed from their animator parameters.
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

#include "platform/foundation/math.h"

namespace dz {
class Engine;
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

// The world's look. The defaults suit the game's daylight scenes.
struct SceneLook {
  Color sky{0.53f, 0.75f, 0.92f, 1};    // clear colour
  Color ground{0.42f, 0.66f, 0.3f, 1};  // a plane under the level out to the horizon
  bool drawGround = true;
  // Metres; a little below y = 0, so that a level's own floor at 0 is the one that shows.
  float groundHeight = -0.05f;
  Vec3 lightDirection{-0.35f, -1.0f, 0.45f};  // the way the light travels (any length)
  Color lightColor{0.6f, 0.6f, 0.56f, 1};
  Color skyAmbient{0.58f, 0.6f, 0.66f, 1};     // ambient on faces turned up
  Color groundAmbient{0.42f, 0.4f, 0.36f, 1};  // ambient on faces turned down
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

  void SetLook(const SceneLook& look) { look_ = look; }
  const SceneLook& look() const { return look_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SceneRenderStats stats_;
  SceneLook look_;
};

}  // namespace dz::desktop
