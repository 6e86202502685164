#include "platform/desktop/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "platform/desktop/font_folder.h"
#include "platform/desktop/render/gl_program.h"
#include "platform/desktop/render/label_batch.h"
#include "platform/desktop/render/primitive_meshes.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/desktop/render/scene_shaders.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace dz::desktop {
namespace {

constexpr float kGroundReach = 5000;  // metres; the ground plane's half width at most

// What places a shape, in both mesh programs.
struct ShapeUniforms {
  GLint viewProjection = -1, model = -1, normalMatrix = -1, scale = -1, shift = -1;

  void Find(const GlProgram& p) {
    viewProjection = p.Uniform("uViewProjection");
    model = p.Uniform("uModel");
    normalMatrix = p.Uniform("uNormalMatrix");
    scale = p.Uniform("uScale");
    shift = p.Uniform("uShift");
  }
  void Set(const MeshDraw& d) const {
    glUniformMatrix4fv(model, 1, GL_FALSE, d.model.m);
    glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, d.normalMatrix.data());
    glUniform3f(scale, d.stretch.scale.x, d.stretch.scale.y, d.stretch.scale.z);
    glUniform1f(shift, d.stretch.shift);
  }
};

void SetColors(GLint location, const std::array<Color, kPrimitivePartCount>& colors) {
  float values[kPrimitivePartCount * 4];
  for (size_t i = 0; i < colors.size(); ++i) {
    values[i * 4 + 0] = colors[i].r;
    values[i * 4 + 1] = colors[i].g;
    values[i * 4 + 2] = colors[i].b;
    values[i * 4 + 3] = colors[i].a;
  }
  glUniform4fv(location, kPrimitivePartCount, values);
}

void SetRgb(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// Each outline marks its objects with its own stencil value, so that its hull is kept off
// its own silhouette but may pass over another outlined object.
GLint StencilOf(int outline) { return std::min(outline + 1, 255); }

}  // namespace

struct SceneRenderer::Impl {
  PrimitiveMeshes meshes;
  GlProgram lit;
  GlProgram outline;
  ShapeUniforms litShape, outlineShape;
  GLint colors = -1, toLight = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1;
  GLint halfViewport = -1, outlinePixels = -1, outlineColor = -1;
  LabelBatch labels;
  SceneDrawList drawList;
  MeshDraw ground;

  bool Create(std::string& error);
  void DrawMeshes(const SceneLook& look, SceneRenderStats& stats);
  void DrawOutlines(int width, int height, SceneRenderStats& stats);
  void DrawScene(const SceneLook& look, int width, int height, SceneRenderStats& stats);
};

bool SceneRenderer::Impl::Create(std::string& error) {
  if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) {
    error = "the scene renderer needs desktop OpenGL 3.3; the context has version " +
            std::to_string(epoxy_gl_version());
    return false;
  }
  // Errors left by earlier calls are not ours; a few flags at most can be pending.
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  const std::string version = shaders::kVersion;
  if (!lit.Build("lit mesh", version + shaders::kMeshVertex, version + shaders::kMeshFragment,
                 error)) {
    return false;
  }
  if (!outline.Build("outline", version + shaders::kOutlineDefine + shaders::kMeshVertex,
                     version + shaders::kOutlineFragment, error)) {
    return false;
  }
  litShape.Find(lit);
  colors = lit.Uniform("uColors");
  toLight = lit.Uniform("uToLight");
  lightColor = lit.Uniform("uLightColor");
  skyAmbient = lit.Uniform("uSkyAmbient");
  groundAmbient = lit.Uniform("uGroundAmbient");
  outlineShape.Find(outline);
  halfViewport = outline.Uniform("uHalfViewport");
  outlinePixels = outline.Uniform("uOutlinePixels");
  outlineColor = outline.Uniform("uOutlineColor");

  meshes.Create();
  if (!labels.Create(FontFolder().string(), error)) return false;

  ground.shape = PrimitiveShape::Plane;
  ground.normalMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(status) + " while setting up the scene renderer";
    return false;
  }
  return true;
}

void SceneRenderer::Impl::DrawMeshes(const SceneLook& look, SceneRenderStats& stats) {
  const SceneView& view = drawList.view();
  glUseProgram(lit.id());
  glUniformMatrix4fv(litShape.viewProjection, 1, GL_FALSE, view.viewProjection.m);
  const Vec3 towardLight = Normalized(-look.lightDirection);
  glUniform3f(toLight, towardLight.x, towardLight.y, towardLight.z);
  SetRgb(lightColor, look.lightColor);
  SetRgb(skyAmbient, look.skyAmbient);
  SetRgb(groundAmbient, look.groundAmbient);

  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glStencilMask(0x00);
  if (look.drawGround) {
    // Follows the camera, so that it reaches the horizon wherever the camera goes.
    const float reach = std::min(view.farClip, kGroundReach);
    ground.model = Mat4::TRS({view.cameraPosition.x, look.groundHeight, view.cameraPosition.z},
                             Quat::identity(), Vec3::one());
    ground.stretch = {{2 * reach, 1, 2 * reach}, 0};
    ground.colors.fill(look.ground);
    litShape.Set(ground);
    SetColors(colors, ground.colors);
    meshes.Draw(PrimitiveShape::Plane);
    ++stats.drawCalls;
  }

  bool mirrored = false;
  for (const MeshDraw& d : drawList.meshes()) {
    if (d.mirrored != mirrored) {
      mirrored = d.mirrored;
      glFrontFace(mirrored ? GL_CW : GL_CCW);
    }
    if (d.outline >= 0) {
      glStencilMask(0xFF);
      glStencilFunc(GL_ALWAYS, StencilOf(d.outline), 0xFF);
    } else {
      glStencilMask(0x00);
    }
    litShape.Set(d);
    SetColors(colors, d.colors);
    meshes.Draw(d.shape);
    ++stats.objects;
    ++stats.drawCalls;
  }
  glFrontFace(GL_CCW);
}

void SceneRenderer::Impl::DrawOutlines(int width, int height, SceneRenderStats& stats) {
  const auto& outlines = drawList.outlines();
  if (outlines.empty()) return;
  glUseProgram(outline.id());
  glUniformMatrix4fv(outlineShape.viewProjection, 1, GL_FALSE, drawList.view().viewProjection.m);
  glUniform2f(halfViewport, 0.5f * static_cast<float>(width), 0.5f * static_cast<float>(height));
  // The hull's back faces, pushed out: outside the silhouette they show, inside they lie
  // behind the object (or fail the stencil).
  glCullFace(GL_FRONT);
  glDepthMask(GL_FALSE);
  glStencilMask(0x00);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  bool mirrored = false;
  for (const MeshDraw& d : drawList.meshes()) {
    if (d.outline < 0) continue;
    if (d.mirrored != mirrored) {
      mirrored = d.mirrored;
      glFrontFace(mirrored ? GL_CW : GL_CCW);
    }
    const OutlineDraw& o = outlines[static_cast<size_t>(d.outline)];
    glStencilFunc(GL_NOTEQUAL, StencilOf(d.outline), 0xFF);
    glUniform1f(outlinePixels, o.width);
    glUniform4f(outlineColor, o.color.r, o.color.g, o.color.b, o.color.a);
    outlineShape.Set(d);
    meshes.Draw(d.shape);
    ++stats.outlines;
    ++stats.drawCalls;
  }
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::Impl::DrawScene(const SceneLook& look, int width, int height,
                                    SceneRenderStats& stats) {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  meshes.Bind();
  DrawMeshes(look, stats);
  DrawOutlines(width, height, stats);

  // Labels: both sides, hidden behind nearer things, blended over what is there.
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const SceneView& view = drawList.view();
  stats.labels = labels.Draw(drawList.labels(), view.viewProjection, view.cameraPosition);
  if (stats.labels > 0) ++stats.drawCalls;
}

SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Initialize(std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->Create(error)) return false;
  impl_ = std::move(impl);
  return true;
}

void SceneRenderer::Render(const Engine& engine, int width, int height) {
  stats_ = {};
  stats_.internalWidth = width;
  stats_.internalHeight = height;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);  // a HUD pass may leave it on; the clear must cover everything
  glClearColor(look_.sky.r, look_.sky.g, look_.sky.b, 1);
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (impl_ && width > 0 && height > 0) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (impl_->drawList.Collect(engine, aspect, Time::timeAsDouble())) {
      stats_.culled = impl_->drawList.culled();
      impl_->DrawScene(look_, width, height, stats_);
    }
  }
  // The state the header promises, whatever was drawn.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace dz::desktop
