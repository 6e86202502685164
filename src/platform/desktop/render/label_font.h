// The world labels' font: DejaVu Sans, regular and bold, rasterised once into one
// single-channel atlas with stb_truetype. Covers ASCII, Latin-1 and a few marks the game's
// texts use (dashes, quotes, bullet, ellipsis, euro, arrows, star, tick); anything else
// draws as '?'. Glyph boxes carry kHaloPixels of empty margin, so that a shader can draw a
// dark halo around the letters without reaching a neighbour in the atlas. Pure CPU code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/render/label_layout.h"

namespace dz::desktop {

class LabelFont final : public GlyphSource {
 public:
  static constexpr int kAtlasWidth = 2048;  // pixels
  static constexpr int kAtlasHeight = 1024;
  static constexpr float kLinePixels = 48;  // rasterised size: one line's height
  static constexpr int kPadding = 8;        // atlas pixels between glyphs
  static constexpr int kHaloPixels = 3;     // margin added to each glyph's box
  // A block of full coverage in the atlas's corner, inside the packing margin: quads that
  // sample its centre draw solid (a label's backing plate).
  static constexpr int kSolidPixels = 4;
  static constexpr float kSolidU = 0.5f * kSolidPixels / kAtlasWidth;
  static constexpr float kSolidV = 0.5f * kSolidPixels / kAtlasHeight;

  // Reads "DejaVuSans.ttf" (required) and "DejaVuSans-Bold.ttf" (bold falls back to
  // regular without it) from `folder` and packs the atlas. False, with the reason in
  // `error`, when the regular face cannot be read or the atlas is too small.
  bool Load(const std::string& folder, std::string& error);

  const LabelGlyphMetrics& Glyph(char32_t codepoint, bool bold) const override;
  float ascent() const override { return ascent_; }

  // Coverage 0..255, kAtlasWidth x kAtlasHeight, first row at v = 0.
  const std::vector<uint8_t>& atlas() const { return atlas_; }

 private:
  struct Face {
    std::array<LabelGlyphMetrics, 256> latin{};                 // by code point below 256
    std::vector<std::pair<char32_t, LabelGlyphMetrics>> marks;  // the few others
    bool loaded = false;
  };
  const LabelGlyphMetrics* Find(const Face& face, char32_t codepoint) const;
  bool Pack(const std::vector<uint8_t>& ttf, Face& face, void* packContext, std::string& error);

  std::array<Face, 2> faces_;  // regular, bold
  float ascent_ = 0.8f;
  std::vector<uint8_t> atlas_;
};

}  // namespace dz::desktop
