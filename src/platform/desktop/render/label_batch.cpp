/*
 * Turns a frame's labels into one triangle list. LayoutOf supplies each label's quads in line
 * units from the cache, FitLabel gives its scale and opacity, and the placed vertices gather in
 * vertices_ for a single upload and draw call. Create has to succeed first, since it fills the
 * atlas, sets the constant uniforms and records the vertex format. Plates and glyphs share one
 * shader and texture, so a plate is appended before its own glyphs to lie beneath them.
 */
#include "platform/desktop/render/label_batch.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "platform/desktop/render/scene_shaders.h"
#include "platform/ui/hud_cover.h"
#include "platform/ui/world_text.h"

namespace dz::desktop {
namespace {

constexpr Color kHaloColor{0, 0, 0, 0.85f};
// Line units of backing plate around the text.
constexpr float kPlateMargin = 0.22f;
// The halo's reach stays inside the glyphs' margin, so it never picks up a neighbour.
constexpr float kHaloReach = LabelFont::kHaloPixels * 0.8f;

// The index fills the high 32 bits and the generation the low ones, so an object that reuses an
// index under another generation gets its own entry: index 5, generation 2 gives 0x500000002.
uint64_t KeyOf(const WorldText& text) {
  const ObjectId id = text.Id();
  return (static_cast<uint64_t>(id.index1) << 32) | id.generation;
}

}  // namespace

bool LabelBatch::Create(const std::string& fontFolder, std::string& error) {
  if (!font_.Load(fontFolder, error)) return false;
  const std::string vertex = std::string(shaders::kVersion) + shaders::kLabelVertex;
  const std::string fragment = std::string(shaders::kVersion) + shaders::kLabelFragment;
  if (!program_.Build("label", vertex, fragment, error)) return false;
  viewProjection_ = program_.Uniform("uViewProjection");
  glUseProgram(program_.id());
  // These uniforms are set once because a program keeps its values between uses; glUniform acts on
  // the program in use, hence the binding around them.
  glUniform1i(program_.Uniform("uAtlas"), 0);
  glUniform2f(program_.Uniform("uHaloStep"), kHaloReach / LabelFont::kAtlasWidth,
              kHaloReach / LabelFont::kAtlasHeight);
  glUniform4f(program_.Uniform("uHaloColor"), kHaloColor.r, kHaloColor.g, kHaloColor.b,
              kHaloColor.a);
  glUseProgram(0);

  atlas_.Create();
  glBindTexture(GL_TEXTURE_2D, atlas_.id());
  // The atlas has one byte per texel and no row padding; the default alignment of 4 would misread
  // rows whose width is not a multiple of 4. It is put back afterwards for other uploads.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, LabelFont::kAtlasWidth, LabelFont::kAtlasHeight, 0, GL_RED,
               GL_UNSIGNED_BYTE, font_.atlas().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glGenerateMipmap(GL_TEXTURE_2D);  // far labels stay smooth instead of sparkling
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  vao_.Create();
  buffer_.Create();
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
  // bound first. Draw can later resize the store freely, because the buffer's name stays the same.
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  auto attribute = [](GLuint location, GLint components, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 3, offsetof(Vertex, position));
  // Reads two floats from the offset of u, so v must stay directly after it in Vertex.
  attribute(1, 2, offsetof(Vertex, u));
  attribute(2, 4, offsetof(Vertex, color));
  attribute(3, 3, offsetof(Vertex, depthAnchor));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

// The reference stays good while other labels are added, since an unordered_map does not move its
// elements, but not past the sweep that ends Draw. Marking the entry seen is what saves it there,
// even when the label turns out hidden this frame.
const LabelLayout& LabelBatch::LayoutOf(const WorldText& text) {
  Cached& cached = cache_[KeyOf(text)];
  cached.seen = true;
  // The text keeps its parsed runs; their version says when the layout is out of date.
  if (cached.layout.lineCount == 0 || cached.runsVersion != text.RunsVersion()) {
    cached.runsVersion = text.RunsVersion();
    LayOutLabel(text.Runs(), font_, cached.layout);
  }
  return cached.layout;
}

// All four corners sample the same atlas point, so the texture adds no pattern. A block 4 units
// wide with 2 lines gets half extents of 2.22 and 1.11.
void LabelBatch::AddPlate(const LabelDraw& label, const LabelLayout& layout, Color color,
                          Vec3 depthAnchor) {
  const float halfWidth = 0.5f * layout.width + kPlateMargin;
  const float halfHeight = 0.5f * static_cast<float>(layout.lineCount) + kPlateMargin * 0.5f;
  auto at = [&](float x, float y) {
    return Vertex{label.anchor + label.right * x + label.up * y, LabelFont::kSolidU,
                  LabelFont::kSolidV, color, depthAnchor};
  };
  const Vertex bl = at(-halfWidth, -halfHeight), br = at(halfWidth, -halfHeight),
               tr = at(halfWidth, halfHeight), tl = at(-halfWidth, halfHeight);
  vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

int LabelBatch::Draw(const std::vector<LabelDraw>& labels, const Engine& engine,
                     const LabelScreen& screen) {
  vertices_.clear();
  CollectHudCover(engine, hudCover_);
  int drawn = 0;
  for (const LabelDraw& given : labels) {
    const WorldText& text = *given.text;
    const LabelLayout& layout = LayoutOf(text);
    if (layout.quads.empty()) continue;
    const LabelFit fit =
        FitLabel(given, {layout.width, layout.lineCount, kPlateMargin},
                 {text.maxScreenLine, text.nearDistance, text.farDistance}, screen, hudCover_);
    if (fit.alpha <= 0) continue;
    ++drawn;
    // Glyphs and plate are both placed in multiples of these two vectors, so scaling them shrinks
    // the whole label about its anchor.
    const LabelDraw label{given.text, given.anchor, given.right * fit.scale, given.up * fit.scale};
    const Vec3 toCamera = screen.camera - label.anchor;
    const float pull = std::min(0.5f * Magnitude(label.up), 0.5f * Magnitude(toCamera));
    const Vec3 depthAnchor = label.anchor + Normalized(toCamera) * pull;
    if (text.backingPlate.a > 0) {
      const Color plate = text.backingPlate;
      AddPlate(label, layout, {plate.r, plate.g, plate.b, plate.a * fit.alpha}, depthAnchor);
    }
    for (const LabelQuad& q : layout.quads) {
      const Color readable = ReadableOverPlate(q.color);
      const Color color{readable.r, readable.g, readable.b, readable.a * fit.alpha};
      auto at = [&](int corner, float u, float v) {
        const Vec2 c = q.corners[static_cast<size_t>(corner)];
        return Vertex{label.anchor + label.right * c.x + label.up * c.y, u, v, color,
                      depthAnchor};
      };
      // The lower corners take v1 and the upper ones v0, because v grows downward through the
      // glyph while label.up points the other way.
      const Vertex bl = at(0, q.u0, q.v1), br = at(1, q.u1, q.v1), tr = at(2, q.u1, q.v0),
                   tl = at(3, q.u0, q.v0);
      vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
    }
  }
  // Labels gone since the last frame leave the cache.
  for (auto it = cache_.begin(); it != cache_.end();) {
    it = it->second.seen ? std::next(it) : cache_.erase(it);
  }
  for (auto& [key, cached] : cache_) cached.seen = false;
  // Returning only after the sweep keeps the cache trimmed in frames that draw nothing.
  if (vertices_.empty()) return drawn;

  glUseProgram(program_.id());
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, screen.viewProjection.m);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_.id());
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, buffer_.id());
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  // Doubling leaves room to grow: 600 vertices against a capacity of 500 make it 1200. The unused
  // tail is never drawn, as the draw count comes from vertices_.
  if (vertices_.size() > bufferCapacity_) bufferCapacity_ = vertices_.size() * 2;
  // A fresh store each frame, so that the driver need not wait for the last frame's draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bufferCapacity_ * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  return drawn;
}

}  // namespace dz::desktop
