// SceneRenderer: draws the active scene as the main camera sees it, with OpenGL 3.3 core.
// Every visible object with a MeshRenderer is drawn in its primitive shape and material
// colours under simple lighting, over a ground and a sky; outlines in their colour; world
// space labels (WorldText) as readable text facing the camera, colour markup in colour; and
// characters posed from their animator parameters.
//
// Valid while the OpenGL context it was initialised in is current; destroy it before the
// context goes away.
#pragma once

#include <memory>
#include <string>

namespace dz {
class Engine;
}

namespace dz::desktop {

struct SceneRenderStats {
  int objects = 0;  // MeshRenderers drawn
  int labels = 0;   // world-space texts drawn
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
  void Render(const Engine& engine, int width, int height);
  SceneRenderStats LastStats() const { return stats_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  SceneRenderStats stats_;
};

}  // namespace dz::desktop
