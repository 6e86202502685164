// ModelPreviews: the pictures of the screen's ModelPreview widgets (ui/model_preview.h), one
// small texture each, for the HUD renderer to draw. A turning or live preview is painted
// again every update; a portrait (renderOnce) once, and again only when its model or its
// size on the screen changes. A preview that is hidden keeps its texture (a carousel turned
// back shows at once); one that is gone loses it, and its copy of the model.
//
// What draws a model is a PreviewPainter: the scene renderer in the window
// (ScenePreviewPainter), a fake in the tests.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/ref.h"
#include "platform/desktop/hud_renderer.h"
#include "platform/desktop/render/preview_stage.h"
#include "platform/desktop/render/render_targets.h"
#include "platform/foundation/math.h"

namespace dz {
class Engine;
class GameObject;
class ModelPreview;
class Transform;
}  // namespace dz

namespace dz::desktop {

class SceneRenderer;

class PreviewPainter {
 public:
  class Texture {
   public:
    virtual ~Texture() = default;
    virtual unsigned name() const = 0;  // the OpenGL texture name
  };
  virtual ~PreviewPainter() = default;
  virtual std::unique_ptr<Texture> MakeTexture() = 0;
  // Draws `model` alone into `texture`, width x height pixels, seen along `viewDirection`.
  // False when nothing was drawn.
  virtual bool Paint(const Engine& engine, const Transform& model, Texture& texture, int width,
                     int height, Vec3 viewDirection) = 0;
};

// The window's painter: SceneRenderer::RenderModel into a colour target. Valid while the
// renderer's context is current.
class ScenePreviewPainter final : public PreviewPainter {
 public:
  explicit ScenePreviewPainter(SceneRenderer& renderer) : renderer_(renderer) {}
  std::unique_ptr<Texture> MakeTexture() override;
  bool Paint(const Engine& engine, const Transform& model, Texture& texture, int width, int height,
             Vec3 viewDirection) override;

 private:
  SceneRenderer& renderer_;
};

// Pixels on the long side of a preview's texture at most: the picture is stretched onto a
// larger rectangle, which keeps a turning model cheap on a software renderer.
inline constexpr int kPreviewLongSide = 320;
inline constexpr int kPreviewShortSideMin = 16;

class ModelPreviews final : public PreviewPictures {
 public:
  ModelPreviews(PreviewPainter& painter, TemplateFinder templates)
      : painter_(painter), templates_(std::move(templates)) {}
  ~ModelPreviews() override;
  ModelPreviews(const ModelPreviews&) = delete;
  ModelPreviews& operator=(const ModelPreviews&) = delete;

  // Outside the engine's frame, before the HUD draws: paints the shown previews that are
  // due, `realSeconds` after the last update (turning them on), and lets go of those gone.
  void Update(Engine& engine, double realSeconds);
  unsigned TextureOf(const ModelPreview& preview) const override;

  int textureCount() const;             // textures held now
  int paintedLastUpdate() const { return painted_; }

 private:
  struct Entry {
    std::unique_ptr<PreviewPainter::Texture> texture;
    Ref<GameObject> stage;  // the model's copy while it may be painted again
    std::string model;      // the name the copy was made from
    int width = 0, height = 0;
    double shownSeconds = 0;  // real time painted for: a model starts from the front
    bool isPainted = false;
    bool isMissingLogged = false;
  };
  void Paint(Engine& engine, const ModelPreview& preview, Entry& entry, double realSeconds);
  void ForgetGone(Engine& engine);

  PreviewPainter& painter_;
  TemplateFinder templates_;
  std::unordered_map<uint64_t, Entry> entries_;  // by the preview's id
  std::vector<const ModelPreview*> shown_;       // kept between updates
  int painted_ = 0;
};

}  // namespace dz::desktop
