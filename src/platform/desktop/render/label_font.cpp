/*
 * Packs the regular face and, where present, the bold one into a single coverage atlas, and keeps
 * for each glyph its box in line units beside its box in the atlas. Load runs the whole job and
 * lets the font bytes go when it returns; Pack fills one face at a time through a packing context
 * that both share. After that, Glyph is a plain lookup through Find in the stored tables, so Load
 * has to come first. The references Glyph returns point into faces_, which the next Load resets.
 */
#include "platform/desktop/render/label_font.h"

// The implementation comes from the system's libstb, which imgui already links (imgui.pc
// requires stb); a second copy here would clash with its symbols.
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace dz::desktop {
namespace {

// Has to lie in the ranges Find serves from the latin table, so that the fallback lookup succeeds
// for every loaded face.
constexpr char32_t kFallback = U'?';
// Marks beyond Latin-1 that labels may carry.
constexpr int kMarks[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC,
                          0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2713, 0x2665, 0x00D7};

// Replaces what `out` held. An empty file counts as unreadable, so no empty buffer reaches
// stb_truetype.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

bool LabelFont::Load(const std::string& folder, std::string& error) {
  std::vector<uint8_t> regular, bold;
  const std::string regularPath = folder + "/DejaVuSans.ttf";
  if (!ReadFile(regularPath, regular)) {
    error = "cannot read the label font " + regularPath;
    return false;
  }
  // A missing bold file is no error, but one that is read and then does not fit the atlas fails
  // the whole load.
  const bool hasBold = ReadFile(folder + "/DejaVuSans-Bold.ttf", bold);

  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
    error = "the label font " + regularPath + " is not a TrueType font";
    return false;
  }
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // Packing at kLinePixels scales ascent - descent to that many pixels; the gap goes below.
  ascent_ = static_cast<float>(ascent) / static_cast<float>(ascent - descent + lineGap);

  atlas_.assign(static_cast<size_t>(kAtlasWidth) * kAtlasHeight, 0);
  stbtt_pack_context context;
  // Packed inside a margin, so that no glyph's halo box reaches past the atlas's edge.
  if (!stbtt_PackBegin(&context, atlas_.data() + kPadding * kAtlasWidth + kPadding,
                       kAtlasWidth - 2 * kPadding, kAtlasHeight - 2 * kPadding, kAtlasWidth,
                       kPadding, nullptr)) {
    error = "cannot start packing the label font";
    return false;
  }
  // Drops the earlier faces with the earlier atlas: a stale bold face would point at boxes that no
  // longer hold its glyphs.
  faces_ = {};
  bool ok = Pack(regular, faces_[0], &context, error);
  if (ok && hasBold) ok = Pack(bold, faces_[1], &context, error);
  // Runs whether or not packing succeeded, as it frees what stbtt_PackBegin allocated.
  stbtt_PackEnd(&context);
  static_assert(kSolidPixels + kHaloPixels <= kPadding, "the solid block would touch a glyph");
  for (int y = 0; y < kSolidPixels; ++y) {
    std::fill_n(atlas_.begin() + static_cast<ptrdiff_t>(y) * kAtlasWidth, kSolidPixels, uint8_t{255});
  }
  return ok;
}

bool LabelFont::Pack(const std::vector<uint8_t>& ttf, Face& face, void* packContext,
                     std::string& error) {
  auto* context = static_cast<stbtt_pack_context*>(packContext);
  // stb_truetype's metrics are pixels with y down, from the pen on the baseline.
  stbtt_fontinfo info;
  stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  // Pixels in one line unit, gap included, to match ascent_. With ascent 1900, descent -500 and
  // gap 240 it is 48 * 2640 / 2400 = 52.8.
  const float linePixels = kLinePixels * static_cast<float>(ascent - descent + lineGap) /
                           static_cast<float>(ascent - descent);

  constexpr int kAsciiFirst = 32, kAsciiCount = 95, kLatinFirst = 160, kLatinCount = 96;
  constexpr int kMarkCount = static_cast<int>(std::size(kMarks));
  // One result array for the three ranges: ASCII from index 0, Latin-1 from 95, the marks from
  // 191. The loops below rely on these offsets.
  std::array<stbtt_packedchar, kAsciiCount + kLatinCount + kMarkCount> packed{};
  // A copy, because stbtt_pack_range takes a pointer to non-const code points.
  std::array<int, kMarkCount> marks{};
  std::copy(std::begin(kMarks), std::end(kMarks), marks.begin());
  stbtt_pack_range ranges[3] = {};
  ranges[0] = {kLinePixels, kAsciiFirst, nullptr, kAsciiCount, packed.data(), 0, 0};
  ranges[1] = {kLinePixels, kLatinFirst, nullptr, kLatinCount, packed.data() + kAsciiCount, 0, 0};
  ranges[2] = {kLinePixels, 0, marks.data(), kMarkCount, packed.data() + kAsciiCount + kLatinCount,
               0,           0};
  if (!stbtt_PackFontRanges(context, ttf.data(), 0, ranges, 3)) {
    error = "the label font does not fit its atlas";
    return false;
  }

  const float h = static_cast<float>(kHaloPixels);
  const float margin = static_cast<float>(kPadding);
  // Turns stb's box into line units with y up, hence the negated and swapped y offsets: at 48
  // pixels a line, yoff -36 gives y1 = (36 + 3) / 48 = 0.8125. Atlas coordinates add the margin,
  // since stb counts from the shifted origin: x0 = 100 gives u0 = (8 + 100 - 3) / 2048.
  auto metrics = [&](const stbtt_packedchar& p) {
    LabelGlyphMetrics g;
    g.advance = p.xadvance / linePixels;
    g.visible = p.x1 > p.x0 && p.y1 > p.y0;
    // A space keeps its advance but gets no halo, which would otherwise give it a box to draw.
    if (!g.visible) return g;
    g.x0 = (p.xoff - h) / linePixels;
    g.x1 = (p.xoff2 + h) / linePixels;
    g.y0 = -(p.yoff2 + h) / linePixels;
    g.y1 = -(p.yoff - h) / linePixels;
    g.u0 = (margin + static_cast<float>(p.x0) - h) / kAtlasWidth;
    g.u1 = (margin + static_cast<float>(p.x1) + h) / kAtlasWidth;
    g.v0 = (margin + static_cast<float>(p.y0) - h) / kAtlasHeight;
    g.v1 = (margin + static_cast<float>(p.y1) + h) / kAtlasHeight;
    return g;
  };
  for (int i = 0; i < kAsciiCount; ++i) face.latin[kAsciiFirst + i] = metrics(packed[i]);
  for (int i = 0; i < kLatinCount; ++i) {
    face.latin[kLatinFirst + i] = metrics(packed[kAsciiCount + i]);
  }
  face.marks.clear();
  for (int i = 0; i < kMarkCount; ++i) {
    // A code point the font lacks packs as an empty box; leave it to the fallback.
    if (stbtt_FindGlyphIndex(&info, kMarks[i]) == 0) continue;
    face.marks.emplace_back(static_cast<char32_t>(kMarks[i]),
                            metrics(packed[kAsciiCount + kLatinCount + i]));
  }
  face.loaded = true;
  return true;
}

// Null for an unloaded face or an uncovered code point. Control codes such as 127 to 159 have only
// default entries in latin, so they must not be served from it.
const LabelGlyphMetrics* LabelFont::Find(const Face& face, char32_t codepoint) const {
  if (!face.loaded) return nullptr;
  const bool printable =
      (codepoint >= 32 && codepoint < 127) || (codepoint >= 160 && codepoint < 256);
  if (printable) return &face.latin[codepoint];
  for (const auto& [cp, metrics] : face.marks) {
    if (cp == codepoint) return &metrics;
  }
  return nullptr;
}

// The fallback stays within the chosen face: a mark that bold lacks draws as bold's '?', not as
// the regular mark.
const LabelGlyphMetrics& LabelFont::Glyph(char32_t codepoint, bool bold) const {
  const Face& face = bold && faces_[1].loaded ? faces_[1] : faces_[0];
  if (const LabelGlyphMetrics* g = Find(face, codepoint)) return *g;
  if (const LabelGlyphMetrics* g = Find(face, kFallback)) return *g;
  // Reached only when no face is loaded; the entry is then a default one, invisible and with no
  // advance.
  return faces_[0].latin[kFallback];
}

}  // namespace dz::desktop
