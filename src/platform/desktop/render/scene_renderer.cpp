#include "platform/desktop/render/scene_renderer.h"

#include <epoxy/gl.h>

#include "platform/engine.h"

namespace dz::desktop {

struct SceneRenderer::Impl {};

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Initialize(std::string& /*error*/) {
  impl_ = std::make_unique<Impl>();
  return true;
}

void SceneRenderer::Render(const Engine& /*engine*/, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0.53f, 0.75f, 0.92f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stats_ = {};
}

}  // namespace dz::desktop
