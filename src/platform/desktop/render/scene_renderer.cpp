#include "platform/desktop/render/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/desktop/font_folder.h"
#include "platform/desktop/render/draw_order.h"
#include "platform/desktop/render/gl_program.h"
#include "platform/desktop/render/label_batch.h"
#include "platform/desktop/render/primitive_meshes.h"
#include "platform/desktop/render/render_targets.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/desktop/render/scene_shaders.h"
#include "platform/desktop/render/sun_shadow.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"

namespace dz::desktop {
namespace {

constexpr float kGroundReach = 5000;  // metres; the ground plane's half width at most
// By RenderTier. A software renderer pays for every texel the casters cover, so the map is
// no larger than the shadows' softness needs: 4 cm texels over the high tier's square.
constexpr int kShadowMapSize[] = {512, 1024};
// Frames a shadow map serves, by RenderTier: redrawing it is a pass of its own, and a
// software renderer pays for each pass in the waits between its threads. A moving thing's
// shadow trails it by at most that many frames; the map keeps the box it was drawn for, so
// what stands still keeps its shadow exactly.
constexpr int kShadowMapFrames[] = {3, 2};
constexpr GLint kShadowTextureUnit = 1;
constexpr float kMinResolutionScale = 0.25f;
// The moving looks take the game's time modulo this, so that float precision holds in
// long runs; the looks' periods divide it well enough that the wrap does not show.
constexpr double kLookSecondsWrap = 3600;

// sRGB as authored to linear light, per channel (the exact curve's cost is only paid per
// draw, not per pixel).
float ToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Color ToLinear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b), c.a}; }

void SetLinearRgb(GLint location, Color c) {
  const Color l = ToLinear(c);
  glUniform3f(location, l.r, l.g, l.b);
}

// What places a shape, in every mesh program.
struct ShapeUniforms {
  // OpenGL ignores a glUniform call at location -1, so a location that has not been found changes
  // nothing.
  GLint viewProjection = -1, model = -1, normalMatrix = -1, scale = -1, shift = -1;

  // Locations belong to one linked program, so each program needs its own ShapeUniforms, filled
  // after Build.
  void Find(const GlProgram& p) {
    viewProjection = p.Uniform("uViewProjection");
    model = p.Uniform("uModel");
    normalMatrix = p.Uniform("uNormalMatrix");
    scale = p.Uniform("uScale");
    shift = p.Uniform("uShift");
  }
  // Writes to the program in use, so glUseProgram must come first. The view projection is left out
  // because it is the same for a whole pass and is set once there.
  void Set(const MeshDraw& d) const {
    glUniformMatrix4fv(model, 1, GL_FALSE, d.model.m);
    glUniformMatrix3fv(normalMatrix, 1, GL_FALSE, d.normalMatrix.data());
    glUniform3f(scale, d.stretch.scale.x, d.stretch.scale.y, d.stretch.scale.z);
    glUniform1f(shift, d.stretch.shift);
  }
};

// The lit program's uniforms: the shape's, the material slots', the light's.
struct LitProgram {
  GlProgram program;
  ShapeUniforms shape;
  GLint colors = -1, surfaces = -1, emissive = -1;
  GLint toLight = -1, lightColor = -1, skyAmbient = -1, groundAmbient = -1, camera = -1;
  GLint fogColor = -1, fogRange = -1, time = -1, shadowMap = -1, shadowTexel = -1;
  GLint shadowMatrix = -1, shadowNormalOffset = -1;

  bool Build(int shadowTaps, std::string& error) {
    const std::string head =
        std::string(shaders::kVersion) + "#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n";
    if (!program.Build("lit mesh", head + shaders::kMeshVertex,
                       head + shaders::kEncodeSrgb + shaders::kMeshFragment, error)) {
      return false;
    }
    shape.Find(program);
    colors = program.Uniform("uColors");
    surfaces = program.Uniform("uSurfaces");
    emissive = program.Uniform("uEmissive");
    toLight = program.Uniform("uToLight");
    lightColor = program.Uniform("uLightColor");
    skyAmbient = program.Uniform("uSkyAmbient");
    groundAmbient = program.Uniform("uGroundAmbient");
    camera = program.Uniform("uCameraPosition");
    fogColor = program.Uniform("uFogColor");
    fogRange = program.Uniform("uFogRange");
    time = program.Uniform("uTime");
    shadowMap = program.Uniform("uShadowMap");
    shadowTexel = program.Uniform("uShadowTexel");
    shadowMatrix = program.Uniform("uShadowMatrix");
    shadowNormalOffset = program.Uniform("uShadowNormalOffset");
    return true;
  }

  void SetMaterials(const MeshDraw& d) const {
    float c[kPrimitivePartCount * 4], s[kPrimitivePartCount * 4], e[kPrimitivePartCount * 4];
    // Slots often repeat their neighbour's (a look's part, a renderer with one material):
    // the curve's pow is paid once for them.
    Color colour, glow;
    for (size_t i = 0; i < kPrimitivePartCount; ++i) {
      const SurfaceDraw& surface = d.surfaces[i];
      if (i == 0 || !(d.colors[i] == d.colors[i - 1])) colour = ToLinear(d.colors[i]);
      if (i == 0 || !(surface.emissive == d.surfaces[i - 1].emissive)) glow = ToLinear(surface.emissive);
      const float values[3][4] = {
          {colour.r, colour.g, colour.b, colour.a},
          {surface.roughness, surface.metallic, surface.toon, surface.rim},
          {glow.r, glow.g, glow.b, static_cast<float>(surface.look)}};
      std::copy_n(values[0], 4, c + i * 4);
      std::copy_n(values[1], 4, s + i * 4);
      std::copy_n(values[2], 4, e + i * 4);
    }
    glUniform4fv(colors, kPrimitivePartCount, c);
    glUniform4fv(surfaces, kPrimitivePartCount, s);
    glUniform4fv(emissive, kPrimitivePartCount, e);
  }
};

// Whether two draws paint their parts alike, so that the second needs no upload of its own.
bool HasSameMaterials(const MeshDraw& a, const MeshDraw& b) {
  return a.colors == b.colors && a.surfaces == b.surfaces;
}

// What differs between the world's lit pass and a model's drawn alone.
struct LitPassSettings {
  Mat4 shadowLookup;          // world to the shadow map's 0..1 coordinates
  float shadowTexelMetres = 0;
  float fogStart = 0, fogEnd = 0;
  bool drawGround = false;
};

// A lookup that puts every point outside the map: nothing is shadowed.
Mat4 NoShadowLookup() {
  Mat4 m;
  for (int i = 0; i < 3; ++i) {
    m(i, i) = 0;
    m(i, 3) = 2;
  }
  return m;
}

// A sphere about the draw's origin that holds its shape: a box of the shape's half sizes
// (a capsule's ends stretched out by its shift) taken through the model's axes.
float BoundingRadius(const MeshDraw& d, const SmoothMeshCache& cache) {
  Vec3 half = d.stretch.scale * 0.5f;
  if (d.smoothMesh >= 0) {
    half = Vec3::one() * (0.5f * cache.extent(d.smoothMesh));
  } else {
    half.y += std::abs(d.stretch.shift);
  }
  const Mat4& m = d.model;
  const auto axis = [&](int c) { return Magnitude(Vec3{m(0, c), m(1, c), m(2, c)}); };
  return std::abs(axis(0) * half.x) + std::abs(axis(1) * half.y) + std::abs(axis(2) * half.z);
}

// Each outline marks its objects with its own stencil value, so that its hull is kept off
// its own silhouette but may pass over another outlined object.
GLint StencilOf(int outline) { return std::min(outline + 1, 255); }

// The shadow map's 0..1 coordinates from its clip space.
Mat4 ShadowLookup(const Mat4& lightViewProjection) {
  Mat4 bias;
  for (int i = 0; i < 3; ++i) {
    bias(i, i) = 0.5f;
    bias(i, 3) = 0.5f;
  }
  return bias * lightViewProjection;
}

}  // namespace

struct SceneRenderer::Impl {
  PrimitiveMeshes meshes;
  PrimitiveMeshes modelMeshes;  // RenderModel's: its looks keep a smooth mesh cache of their own
  LitProgram lit[2];  // by RenderTier
  GlProgram outline, depthOnly, sky;
  ShapeUniforms outlineShape, depthShape;
  GLint halfViewport = -1, outlinePixels = -1, outlineColor = -1;
  GLint skyInverse = -1, skyHorizon = -1, skyZenith = -1, skyToLight = -1, skyLight = -1;
  GlVertexArray emptyVertexArray;  // the sky's triangle makes its corners from their index
  LabelBatch labels;
  SceneDrawList drawList;
  SceneDrawList modelList;  // RenderModel's
  MeshDraw ground;
  ShadowMapTarget shadowMap;
  SunShadowBox shadowBox;  // what the map holds
  int shadowAge = -1;      // frames since the map was drawn; -1: it holds nothing usable
  RenderTier shadowTier = RenderTier::High;
  ColourTarget world;
  NearestFirstOrder order;

  bool Create(std::string& error);
  // The meshes a list's draws index: its smooth meshes are those of its own looks.
  PrimitiveMeshes& MeshesOf(const SceneDrawList& list) {
    return &list == &modelList ? modelMeshes : meshes;
  }
  // `isPainted`: the parts' paint shows (the lit pass); an outline's hull keeps the cut
  // faces, whose edges it pushes out along their own normals.
  static void DrawMesh(const PrimitiveMeshes& from, const MeshDraw& d, bool isPainted) {
    if (d.smoothMesh >= 0) {
      from.DrawSmooth(d.smoothMesh + d.detail);
    } else {
      from.Draw(d.shape, d.detail, isPainted && d.isOnePaint);
    }
  }
  void DrawShadowMap(RenderTier tier, const SunShadowBox& box);
  // The box the map holds for this frame, drawing the map again when it has served long
  // enough or the tier changed.
  const SunShadowBox& RefreshShadowMap(const SceneLook& look, RenderTier tier);
  void DrawMeshes(const SceneDrawList& list, const SceneLook& look, RenderTier tier,
                  const LitPassSettings& pass, SceneRenderStats& stats);
  void DrawOutlines(int width, int height, SceneRenderStats& stats);
  void DrawSky(const SceneLook& look, SceneRenderStats& stats);
  void DrawScene(const Engine& engine, const SceneLook& look, RenderTier tier, const SunShadowBox& box, int width,
                 int height, SceneRenderStats& stats);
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
  if (!lit[static_cast<int>(RenderTier::Low)].Build(1, error) ||
      !lit[static_cast<int>(RenderTier::High)].Build(4, error)) {
    return false;
  }
  if (!outline.Build("outline", version + shaders::kOutlineDefine + shaders::kMeshVertex,
                     version + shaders::kOutlineFragment, error)) {
    return false;
  }
  if (!depthOnly.Build("shadow map", version + shaders::kDepthOnlyDefine + shaders::kMeshVertex,
                       version + shaders::kDepthOnlyFragment, error)) {
    return false;
  }
  if (!sky.Build("sky", version + shaders::kSkyVertex,
                 version + shaders::kEncodeSrgb + shaders::kSkyFragment, error)) {
    return false;
  }
  outlineShape.Find(outline);
  halfViewport = outline.Uniform("uHalfViewport");
  outlinePixels = outline.Uniform("uOutlinePixels");
  outlineColor = outline.Uniform("uOutlineColor");
  depthShape.Find(depthOnly);
  skyInverse = sky.Uniform("uInverseViewProjection");
  skyHorizon = sky.Uniform("uHorizon");
  skyZenith = sky.Uniform("uZenith");
  skyToLight = sky.Uniform("uToLight");
  skyLight = sky.Uniform("uLightColor");
  emptyVertexArray.Create();

  meshes.Create();
  modelMeshes.Create();
  if (!labels.Create(FontFolder().string(), error)) return false;

  ground.shape = PrimitiveShape::Plane;
  ground.normalMatrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ground.surfaces.fill(SurfaceDraw{0.95f, 0, 0, 0, Color::black(), SurfaceLook::Plain});
  const GLenum status = glGetError();
  if (status != GL_NO_ERROR) {
    error = "OpenGL error " + std::to_string(status) + " while setting up the scene renderer";
    return false;
  }
  return true;
}

void SceneRenderer::Impl::DrawShadowMap(RenderTier tier, const SunShadowBox& box) {
  if (!shadowMap.Resize(kShadowMapSize[static_cast<int>(tier)])) return;
  shadowMap.Bind();
  glViewport(0, 0, shadowMap.size(), shadowMap.size());
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(depthOnly.id());
  meshes.Bind();
  glUniformMatrix4fv(depthShape.viewProjection, 1, GL_FALSE, box.lightViewProjection.m);
  // Pushed away from the sun a little, so that lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glDisable(GL_CULL_FACE);  // flat shapes (planes, leaves of a model) cast from both sides
  for (const auto* list : {&drawList.meshes(), &drawList.shadowCasters()}) {
    for (const MeshDraw& d : *list) {
      if (!d.castsShadow) continue;
      if (!ReachesShadowBox(box, d.model.MultiplyPoint3x4(Vec3::zero()),
                            BoundingRadius(d, drawList.smoothMeshes()))) {
        continue;
      }
      depthShape.Set(d);
      // A shadow is a soft blot of a few texels: the coarsest mesh casts the same.
      if (d.smoothMesh >= 0) {
        meshes.DrawSmooth(d.smoothMesh + kCoarsestSmoothDetail);
      } else {
        meshes.Draw(d.shape, kCoarsestSmoothDetail, /*isOnePaint=*/true);  // depth has no paint
      }
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glEnable(GL_CULL_FACE);
}

const SunShadowBox& SceneRenderer::Impl::RefreshShadowMap(const SceneLook& look, RenderTier tier) {
  const int index = static_cast<int>(tier);
  if (shadowAge < 0 || tier != shadowTier || ++shadowAge >= kShadowMapFrames[index]) {
    shadowBox = FitSunShadow(drawList.view().shadowFocus, look.lightDirection, look.shadowReach,
                             kShadowMapSize[index]);
    DrawShadowMap(tier, shadowBox);
    shadowTier = tier;
    shadowAge = 0;
  }
  return shadowBox;
}

void SceneRenderer::Impl::DrawMeshes(const SceneDrawList& list, const SceneLook& look,
                                     RenderTier tier, const LitPassSettings& pass,
                                     SceneRenderStats& stats) {
  const SceneView& view = list.view();
  const PrimitiveMeshes& drawn = MeshesOf(list);
  const LitProgram& p = lit[static_cast<int>(tier)];
  glUseProgram(p.program.id());
  glUniformMatrix4fv(p.shape.viewProjection, 1, GL_FALSE, view.viewProjection.m);
  const Vec3 towardLight = Normalized(-look.lightDirection);
  glUniform3f(p.toLight, towardLight.x, towardLight.y, towardLight.z);
  SetLinearRgb(p.lightColor, look.lightColor);
  SetLinearRgb(p.skyAmbient, look.skyAmbient);
  SetLinearRgb(p.groundAmbient, look.groundAmbient);
  glUniform3f(p.camera, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  SetLinearRgb(p.fogColor, look.sky);
  glUniform2f(p.fogRange, pass.fogStart, pass.fogEnd);
  glUniform1f(p.time, static_cast<float>(std::fmod(Time::timeAsDouble(), kLookSecondsWrap)));
  glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, pass.shadowLookup.m);
  glUniform1f(p.shadowNormalOffset, 1.5f * pass.shadowTexelMetres);
  glUniform1f(p.shadowTexel, 1.0f / static_cast<float>(std::max(shadowMap.size(), 1)));
  glUniform1i(p.shadowMap, kShadowTextureUnit);
  glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
  glBindTexture(GL_TEXTURE_2D, shadowMap.texture());
  glActiveTexture(GL_TEXTURE0);

  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  bool mirrored = false;
  const auto& draws = list.meshes();
  const MeshDraw* painted = nullptr;  // the draw whose materials the program holds
  for (uint32_t index : order.Sort(draws, view.cameraPosition)) {
    const MeshDraw& d = draws[index];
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
    p.shape.Set(d);
    if (!painted || !HasSameMaterials(*painted, d)) {
      p.SetMaterials(d);
      painted = &d;
    }
    DrawMesh(drawn, d, /*isPainted=*/true);
    ++stats.objects;
    ++stats.drawCalls;
  }
  glFrontFace(GL_CCW);
  glStencilMask(0x00);

  if (pass.drawGround) {
    // Last of the solid things, so that what stands on it hides its pixels before they are
    // shaded; it follows the camera, so that it reaches the horizon wherever the camera goes.
    const float reach = std::min(view.farClip, kGroundReach);
    ground.model = Mat4::TRS({view.cameraPosition.x, look.groundHeight, view.cameraPosition.z},
                             Quat::identity(), Vec3::one());
    ground.stretch = {{2 * reach, 1, 2 * reach}, 0};
    ground.colors.fill(look.ground);
    p.shape.Set(ground);
    p.SetMaterials(ground);
    meshes.Draw(PrimitiveShape::Plane, 0, /*isOnePaint=*/true);
    ++stats.drawCalls;
  }
  glActiveTexture(GL_TEXTURE0 + kShadowTextureUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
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
    DrawMesh(meshes, d, /*isPainted=*/false);
    ++stats.outlines;
    ++stats.drawCalls;
  }
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::Impl::DrawSky(const SceneLook& look, SceneRenderStats& stats) {
  const SceneView& view = drawList.view();
  glUseProgram(sky.id());
  const Mat4 inverse = Inverse(view.viewProjection);
  glUniformMatrix4fv(skyInverse, 1, GL_FALSE, inverse.m);
  SetLinearRgb(skyHorizon, look.sky);
  SetLinearRgb(skyZenith, look.zenith);
  const Vec3 towardLight = Normalized(-look.lightDirection);
  glUniform3f(skyToLight, towardLight.x, towardLight.y, towardLight.z);
  SetLinearRgb(skyLight, look.lightColor);
  glDepthMask(GL_FALSE);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVertexArray.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

void SceneRenderer::Impl::DrawScene(const Engine& engine, const SceneLook& look, RenderTier tier,
                                    const SunShadowBox& box, int width, int height,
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
  LitPassSettings pass;
  pass.shadowLookup = ShadowLookup(box.lightViewProjection);
  pass.shadowTexelMetres = 2 * box.reach / static_cast<float>(std::max(shadowMap.size(), 1));
  pass.fogEnd = std::min(look.fogEnd, drawList.view().farClip);
  pass.fogStart = std::min(look.fogStart, 0.5f * pass.fogEnd);
  pass.drawGround = look.drawGround;
  DrawMeshes(drawList, look, tier, pass, stats);
  // Before the outlines, which write no depth: the sky would cover them.
  DrawSky(look, stats);
  meshes.Bind();
  DrawOutlines(width, height, stats);

  // Labels: both sides, hidden behind nearer things, blended over what is there.
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const SceneView& view = drawList.view();
  // Labels are fitted in the HUD's pixels (Screen's), which they keep clear of, whatever
  // size this framebuffer is drawn at.
  const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  stats.labels = labels.Draw(drawList.labels(), engine, {view.viewProjection, view.cameraPosition, screen});
  if (stats.labels > 0) ++stats.drawCalls;
}

// Both are defaulted here because unique_ptr needs the complete Impl to destroy it, and the header
// only declares it.
SceneRenderer::SceneRenderer() = default;
SceneRenderer::~SceneRenderer() = default;

// Builds into a local and takes it over only on success, so a failed call leaves `impl_` as it
// was.
bool SceneRenderer::Initialize(std::string& error) {
  auto impl = std::make_unique<Impl>();
  if (!impl->Create(error)) return false;
  impl_ = std::move(impl);
  return true;
}

void SceneRenderer::SetLook(const SceneLook& look) {
  look_ = look;
  if (impl_) impl_->shadowAge = -1;  // the sun or its square may have moved
}

void SceneRenderer::SetResolutionScale(float scale) {
  resolutionScale_ = std::clamp(std::isfinite(scale) ? scale : 1.0f, kMinResolutionScale, 1.0f);
}

void SceneRenderer::Render(const Engine& engine, int width, int height) {
  stats_ = {};
  stats_.internalWidth = width;
  stats_.internalHeight = height;
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const GLuint destination = static_cast<GLuint>(bound);
  glDisable(GL_SCISSOR_TEST);  // a HUD pass may leave it on; the clear must cover everything
  glClearStencil(0);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  const Color fog = look_.sky;
  glClearColor(fog.r, fog.g, fog.b, 1);

  bool isCollected = false;
  if (impl_ && width > 0 && height > 0) {
    impl_->drawList.SetShadowReach(look_.shadowReach);
    isCollected = impl_->drawList.Collect(
        engine, static_cast<float>(width) / static_cast<float>(height), Time::timeAsDouble());
  }
  if (!isCollected) {
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  } else {
    Impl& impl = *impl_;
    stats_.culled = impl.drawList.culled();
    const int w = std::max(1, static_cast<int>(std::lround(width * resolutionScale_)));
    const int h = std::max(1, static_cast<int>(std::lround(height * resolutionScale_)));
    // At full size the world goes straight into the destination, without a copy.
    const bool isScaled = (w != width || h != height) && impl.world.Resize(w, h);
    if (isScaled) {
      stats_.internalWidth = w;
      stats_.internalHeight = h;
    }

    glEnable(GL_DEPTH_TEST);
    impl.meshes.Sync(impl.drawList.smoothMeshes());  // before any pass binds them
    const SunShadowBox& box = impl.RefreshShadowMap(look_, tier_);
    if (isScaled) {
      impl.world.Bind();
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, destination);
    }
    glViewport(0, 0, stats_.internalWidth, stats_.internalHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    impl.DrawScene(engine, look_, tier_, box, stats_.internalWidth, stats_.internalHeight, stats_);
    if (isScaled) impl.world.BlitTo(destination, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(0, 0, width, height);
  }
  LeaveThePromisedState();
}

bool SceneRenderer::RenderModel(const Engine& engine, const Transform& model, ColourTarget& target,
                                int width, int height, Vec3 viewDirection) {
  if (!impl_ || width <= 0 || height <= 0) return false;
  Impl& impl = *impl_;
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  if (!impl.modelList.CollectModel(engine, model, viewDirection, aspect, Time::timeAsDouble())) {
    return false;
  }
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const bool isReady = target.Resize(width, height);
  if (isReady) {
    target.Bind();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    impl.modelMeshes.Sync(impl.modelList.smoothMeshes());
    impl.modelMeshes.Bind();
    LitPassSettings pass;
    pass.shadowLookup = NoShadowLookup();
    pass.fogStart = pass.fogEnd = std::numeric_limits<float>::max();
    SceneRenderStats stats;
    impl.DrawMeshes(impl.modelList, look_, tier_, pass, stats);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  LeaveThePromisedState();
  return isReady;
}

void SceneRenderer::LeaveThePromisedState() {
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
