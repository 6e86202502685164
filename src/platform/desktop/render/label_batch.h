// Draws a frame's world labels in one call: each label's text is parsed (ParseRichText) and
// laid out (label_layout.h) only when its text or colour changes, then its glyphs are
// placed in the world, facing as SceneDrawList worked out, into one vertex buffer. Needs
// the context it was created in to be current; destroy it before the context goes. Each
// label is fitted to the screen first (label_fit.h: its size capped, faded by distance,
// kept off the HUD) and drawn over its backing plate.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/render/gl_objects.h"
#include "platform/desktop/render/gl_program.h"
#include "platform/desktop/render/label_fit.h"
#include "platform/desktop/render/label_font.h"
#include "platform/desktop/render/label_layout.h"
#include "platform/desktop/render/scene_draw_list.h"

namespace dz {
class Engine;
}

namespace dz::desktop {

class LabelBatch {
 public:
  // Loads the font from `fontFolder`, uploads its atlas and builds the shader. False, with
  // the reason in `error`, when that fails.
  bool Create(const std::string& fontFolder, std::string& error);
  // Draws the labels with the current depth, blend and cull state (the caller sets them:
  // premultiplied alpha, depth test without writes). Returns how many had glyphs to draw.
  // Each label hides only behind what is in front of its anchor, pulled half a line toward
  // the camera, so that one sitting on a wall or on its object stays whole. `engine` is
  // the one whose HUD the labels keep clear of.
  int Draw(const std::vector<LabelDraw>& labels, const Engine& engine, const LabelScreen& screen);

 private:
  struct Vertex {
    Vec3 position;
    float u = 0, v = 0;
    Color color;
    Vec3 depthAnchor;
  };
  struct Cached {
    int runsVersion = 0;  // Text::RunsVersion() the layout was made from
    LabelLayout layout;
    bool seen = false;
  };
  const LabelLayout& LayoutOf(const WorldText& text);
  void AddPlate(const LabelDraw& label, const LabelLayout& layout, Color color, Vec3 depthAnchor);

  LabelFont font_;
  GlProgram program_;
  GlTexture atlas_;
  GlVertexArray vao_;
  GlBuffer buffer_;
  size_t bufferCapacity_ = 0;  // vertices
  GLint viewProjection_ = -1;
  std::unordered_map<uint64_t, Cached> cache_;  // by the label's object id
  std::vector<Vertex> vertices_;
  std::vector<Rect> hudCover_;
};

}  // namespace dz::desktop
