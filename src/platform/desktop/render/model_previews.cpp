/*
 * Each update first drops the entries of previews that no longer exist, then paints the enabled
 * ones that are due. An entry, found by its preview's id, carries the texture, the model's copy,
 * the turning time and the last painted size from one update to the next. A paint settles the
 * size, renews the copy if the model's name changed, then activates the copy for a single draw.
 * Disabled previews are not visited, so their entries wait unchanged, and TextureOf only reads
 * what the last paint left.
 */
#include "platform/desktop/render/model_previews.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/foundation/log.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/rect_transform.h"

namespace dz::desktop {
namespace {

// Index in the high half, generation in the low: index 3, generation 2 gives 0x0000000300000002.
// ForgetGone unpacks the key in the same layout, so change both together.
uint64_t KeyOf(const Object& object) {
  const ObjectId id = object.Id();
  return (static_cast<uint64_t>(id.index1) << 32) | id.generation;
}

class TargetTexture final : public PreviewPainter::Texture {
 public:
  unsigned name() const override { return target.texture(); }
  ColourTarget target;
};

// The texture's size: the rectangle's shape in pixels, times the zoom (the part shown keeps
// the rectangle's pixels), no longer than kPreviewLongSide.
void TextureSizeFor(const Rect& r, float zoom, int& width, int& height) {
  const float longSide = std::max(r.width, r.height) * zoom;
  // A 400 x 200 rectangle at zoom 1 is scaled by 320 / 400 = 0.8 to 320 x 160; at zoom 2 the long
  // side is 800 and 320 / 800 * 2 gives the same 0.8. At zoom 0.5 it stays under the limit and
  // becomes 200 x 100. An empty rectangle skips the division and ends at the minimum on both
  // sides.
  const float scale = longSide > kPreviewLongSide ? kPreviewLongSide / longSide * zoom : zoom;
  width = std::max(kPreviewShortSideMin, static_cast<int>(std::lround(r.width * scale)));
  height = std::max(kPreviewShortSideMin, static_cast<int>(std::lround(r.height * scale)));
}

}  // namespace

std::unique_ptr<PreviewPainter::Texture> ScenePreviewPainter::MakeTexture() {
  return std::make_unique<TargetTexture>();
}

bool ScenePreviewPainter::Paint(const Engine& engine, const Transform& model, Texture& texture,
                                int width, int height, Vec3 viewDirection) {
  // The cast is unchecked: `texture` must come from this painter's MakeTexture.
  return renderer_.RenderModel(engine, model, static_cast<TargetTexture&>(texture).target, width,
                               height, viewDirection);
}

ModelPreviews::~ModelPreviews() {
  for (auto& [key, entry] : entries_) {
    if (GameObject* stage = entry.stage.get()) Destroy(stage);
  }
}

int ModelPreviews::textureCount() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                        [](const auto& e) { return e.second.texture != nullptr; }));
}

unsigned ModelPreviews::TextureOf(const ModelPreview& preview) const {
  auto it = entries_.find(KeyOf(preview));
  // After a model change this is 0 until the new model is drawn, though the texture object is
  // kept. isPainted is set only once a texture exists, so the pointer below is not null.
  if (it == entries_.end() || !it->second.isPainted) return 0;
  return it->second.texture->name();
}

void ModelPreviews::ForgetGone(Engine& engine) {
  std::erase_if(entries_, [&engine](auto& kv) {
    const uint64_t key = kv.first;
    if (ObjectRegistry::Find({static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)})) {
      return false;
    }
    if (GameObject* stage = kv.second.stage.get()) engine.Destroy(stage);
    return true;
  });
}

void ModelPreviews::Update(Engine& engine, double realSeconds) {
  painted_ = 0;
  ForgetGone(engine);
  // Painting makes and (de)activates the copies: walk a copy of the enabled list.
  const auto enabled = engine.EnabledOf<ModelPreview>();
  shown_.assign(enabled.begin(), enabled.end());
  for (const ModelPreview* preview : shown_) {
    Paint(engine, *preview, entries_[KeyOf(*preview)], realSeconds);
  }
}

void ModelPreviews::Paint(Engine& engine, const ModelPreview& preview, Entry& entry,
                          double realSeconds) {
  const RectTransform* rt = preview.GetComponent<RectTransform>();
  if (!rt) return;
  int width = 0, height = 0;
  TextureSizeFor(rt->ScreenRect(), preview.ShownZoom(), width, height);
  const bool isSame = entry.model == preview.model && entry.width == width &&
                      entry.height == height;
  // A resized portrait gets past this with isPainted still true, so TextureOf keeps answering
  // while a new copy is made and painted.
  if (entry.isPainted && preview.renderOnce && isSame) return;
  if (entry.model != preview.model) {
    if (GameObject* stage = entry.stage.get()) engine.Destroy(stage);
    entry.stage = {};
    entry.model = preview.model;
    entry.isPainted = false;
    entry.isMissingLogged = false;
  }
  GameObject* stage = entry.stage.get();
  if (!stage) {
    const GameObject* original = FindPreviewModel(preview.model, templates_);
    if (!original) {
      // The lookup is repeated every update, so a template that turns up later is still shown, but
      // the warning comes once per name. An empty name stays silent.
      if (!entry.isMissingLogged && !preview.model.empty()) {
        Log::Warning(fmt::format("ModelPreview '{}': no model '{}'", preview.gameObject().name(),
                                 preview.model));
      }
      entry.isMissingLogged = true;
      return;
    }
    stage = &MakePreviewCopy(engine, *original);
    entry.stage = Ref<GameObject>(stage);
  }
  if (!entry.texture) entry.texture = painter_.MakeTexture();
  // Turning the camera about the model keeps the model framed the same all the way round.
  if (entry.isPainted) entry.shownSeconds += realSeconds;
  // Wrapped in double before narrowing, so long showings stay smooth: 30 degrees a second for 13
  // seconds is 390, drawn at 30.
  const float degrees =
      static_cast<float>(std::fmod(preview.turnSpeed * entry.shownSeconds, 360.0));
  const Vec3 view = Quat::AngleAxis(degrees, Vec3::up()) * preview.viewDirection;
  stage->SetActive(true);
  const bool isDrawn = painter_.Paint(engine, stage->transform(), *entry.texture, width, height, view);
  stage->SetActive(false);
  entry.isPainted = entry.isPainted || isDrawn;
  entry.width = width;
  entry.height = height;
  if (isDrawn) ++painted_;
  // A portrait needs its copy no more, until its model or size changes.
  if (isDrawn && preview.renderOnce) {
    engine.Destroy(stage);
    entry.stage = {};
  }
}

}  // namespace dz::desktop
