/*
 * Reads a JSON description into an ordered list of shapes and draws that list either as RGBA
 * pixels or as SVG text. Parsing stops at the first bad shape, so no half-read art is returned. It
 * also settles how many entries each kind's `numbers` holds, and the drawing code relies on this
 * when it indexes them unchecked. Both drawings must agree on order and geometry: later shapes lie
 * over earlier ones, and a cut affects only those listed before it.
 */
#include "platform/render/game_icon.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

constexpr std::size_t kMaxIconFileBytes = 64 * 1024;
// Sixteen samples a pixel, so alpha moves in steps of about 16: one covered sample gives (255 + 8)
// / 16 = 16.
constexpr int kSamplesPerSide = 4;

// "#rrggbb", six hexadecimal digits.
std::optional<std::array<uint8_t, 3>> ParseColour(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // The length is tested first, so text[0] exists and six characters follow it. Comparing where
  // the parse stopped with the end rejects text such as "#12g456", which stops at the g.
  if (text.size() != 7 || text[0] != '#' ||
      std::from_chars(text.data() + 1, end, value, 16).ptr != end) {
    return std::nullopt;
  }
  // The casts keep the low eight bits: for "#ffcc00" the shifts leave ff, ffcc and ffcc00, which
  // become ff, cc and 00.
  return std::array<uint8_t, 3>{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value)};
}

// Flattens a list into one run of floats: [[0, 0], [4, 0], [4, 3]] becomes 0, 0, 4, 0, 4, 3. An
// empty list gives an empty vector, not nullopt, so the caller must check the count.
std::optional<std::vector<float>> Numbers(const nlohmann::json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<float> numbers;
  for (const nlohmann::json& item : list) {
    if (item.is_array()) {  // a polygon's corner [x, y]
      if (item.size() != 2 || !item[0].is_number() || !item[1].is_number()) return std::nullopt;
      numbers.push_back(item[0].get<float>());
      numbers.push_back(item[1].get<float>());
    } else if (item.is_number()) {
      numbers.push_back(item.get<float>());
    } else {
      return std::nullopt;
    }
  }
  if (!std::all_of(numbers.begin(), numbers.end(), [](float v) { return std::isfinite(v); }))
    return std::nullopt;
  return numbers;
}

std::optional<IconShape> ParseShape(const nlohmann::json& j, std::string& error) {
  if (!j.is_object()) {
    error = "a shape must be a JSON object";
    return std::nullopt;
  }
  // Each kind's key, and how many numbers it takes (0: [x, y] corners, at least three).
  static constexpr struct {
    IconShape::Kind kind;
    const char* key;
    size_t count;
  } kKinds[] = {{IconShape::Kind::Circle, "circle", 3},
                {IconShape::Kind::Rect, "rect", 4},
                {IconShape::Kind::Polygon, "polygon", 0},
                {IconShape::Kind::Line, "line", 4}};
  // The table's order decides when a shape has several of the keys: with both "rect" and "circle"
  // it is a circle.
  const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [&](const auto& k) { return j.contains(k.key); });
  if (kind == std::end(kKinds)) {
    error = "a shape needs \"circle\", \"rect\", \"polygon\" or \"line\"";
    return std::nullopt;
  }
  IconShape shape;
  shape.kind = kind->kind;
  const char* key = kind->key;
  const size_t wanted = kind->count;
  std::optional<std::vector<float>> numbers = Numbers(j[key]);
  const bool isPolygon = shape.kind == IconShape::Kind::Polygon;
  // The order of these tests matters: the size is read only once the numbers exist, and the first
  // element only once six numbers (three corners) prove that the list is not empty.
  if (!numbers || (wanted != 0 && numbers->size() != wanted) ||
      (isPolygon && (numbers->size() < 6 || !j[key][0].is_array()))) {
    error = fmt::format("\"{}\" must be {}", key,
                        isPolygon ? "a list of at least three [x, y] corners"
                                  : fmt::format("a list of {} numbers", wanted));
    return std::nullopt;
  }
  shape.numbers = std::move(*numbers);
  if (shape.kind == IconShape::Kind::Rect) {
    const auto radius = j.find("radius");
    const bool isNumber = radius != j.end() && radius->is_number();
    if (radius != j.end() && !isNumber) {
      error = "\"radius\" must be a number";
      return std::nullopt;
    }
    // The radius is appended even when none is given, because Covers and ShapeSvg read n[4] of
    // every rectangle. A negative radius becomes 0, which means square corners.
    shape.numbers.push_back(isNumber ? std::max(0.f, radius->get<float>()) : 0.f);
  }
  if (shape.kind == IconShape::Kind::Line) {
    const auto width = j.find("width");
    // Written as !(width > 0) rather than width <= 0 so that a NaN fails too.
    if (width == j.end() || !width->is_number() || !(width->get<float>() > 0) ||
        !std::isfinite(width->get<float>())) {
      error = "\"width\" must be a number above 0";
      return std::nullopt;
    }
    shape.numbers.push_back(width->get<float>());
  }
  const auto cut = j.find("cut");
  if (cut != j.end() && !cut->is_boolean()) {
    error = "\"cut\" must be true or false";
    return std::nullopt;
  }
  shape.isCut = cut != j.end() && cut->get<bool>();
  if (shape.isCut) return shape;  // a cut paints nothing, so it needs no colour
  const auto fill = j.find("fill");
  std::optional<std::array<uint8_t, 3>> colour;
  if (fill != j.end() && fill->is_string()) colour = ParseColour(fill->get<std::string>());
  if (!colour) {
    error = "\"fill\" must be a colour \"#rrggbb\"";
    return std::nullopt;
  }
  shape.fill = *colour;
  return shape;
}

// Tests one point, in the art's own units. Points exactly on the border of a circle, rectangle or
// line count as covered.
bool Covers(const IconShape& shape, float x, float y) {
  const std::vector<float>& n = shape.numbers;
  switch (shape.kind) {
    case IconShape::Kind::Circle:
      return (x - n[0]) * (x - n[0]) + (y - n[1]) * (y - n[1]) <= n[2] * n[2];
    case IconShape::Kind::Rect: {
      if (x < n[0] || y < n[1] || x > n[0] + n[2] || y > n[1] + n[3]) return false;
      // Inside the corners' circles or the cross between them.
      const float r = std::min({n[4], n[2] / 2, n[3] / 2});
      // How far the point lies beyond the inner cross on each axis, 0 within it. For a 10 x 4
      // rectangle at the origin with r = 2, the point (1, 1) gives 1 and 1, and 2 <= 4 is inside;
      // (0.2, 0.2) gives 1.8 twice, and 6.48 > 4 is outside the rounded corner.
      const float dx = std::max({n[0] + r - x, 0.f, x - (n[0] + n[2] - r)});
      const float dy = std::max({n[1] + r - y, 0.f, y - (n[1] + n[3] - r)});
      return dx * dx + dy * dy <= r * r;
    }
    case IconShape::Kind::Polygon: {
      // Even-odd rule: a ray to the right crosses the edges an odd number of times.
      bool isInside = false;
      const size_t corners = n.size() / 2;
      // j trails i by one corner and starts at the last, so the edge that closes the polygon is
      // tested as well.
      for (size_t i = 0, j = corners - 1; i < corners; j = i++) {
        const float xi = n[2 * i], yi = n[2 * i + 1], xj = n[2 * j], yj = n[2 * j + 1];
        // The first test passes only when the edge's ends lie on different sides of y, so yj - yi
        // cannot be 0 in the division; level edges are skipped. The right-hand side is the x where
        // the edge crosses the height y.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
          isInside = !isInside;
        }
      }
      return isInside;
    }
    case IconShape::Kind::Line: {
      // Within half the width of the segment: round caps at both ends.
      const float dx = n[2] - n[0], dy = n[3] - n[1];
      const float lengthSquared = dx * dx + dy * dy;
      const float along = (x - n[0]) * dx + (y - n[1]) * dy;
      // The share of the way along the segment that is nearest to the point. Clamping it makes the
      // round caps, and a line of no length becomes a dot. From (0, 0) to (10, 0) with width 2,
      // the point (11, 0) gives 110 / 100, clamped to 1, and lies just on the cap's edge.
      const float t = lengthSquared > 0 ? std::clamp(along / lengthSquared, 0.f, 1.f) : 0.f;
      const float ex = n[0] + t * dx - x, ey = n[1] + t * dy - y;
      return ex * ex + ey * ey <= n[4] * n[4] / 4;
    }
  }
  return false;
}

// One shape as an SVG element in `fill`, with its line break.
std::string ShapeSvg(const IconShape& shape, const std::string& fill) {
  const std::vector<float>& n = shape.numbers;
  switch (shape.kind) {
    case IconShape::Kind::Circle:
      return fmt::format("<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\"/>\n", n[0], n[1],
                         n[2], fill);
    case IconShape::Kind::Rect:
      // The radius is limited to half the shorter side exactly as in Covers, so that the SVG and
      // the pixels show the same corners.
      return fmt::format(
          "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" rx=\"{}\" fill=\"{}\"/>\n", n[0],
          n[1], n[2], n[3], std::min({n[4], n[2] / 2, n[3] / 2}), fill);
    case IconShape::Kind::Polygon: {
      std::string points;
      for (size_t i = 0; i + 1 < n.size(); i += 2) {
        points += fmt::format("{}{},{}", points.empty() ? "" : " ", n[i], n[i + 1]);
      }
      // The even-odd rule matches Covers; with SVG's default rule, a polygon that crosses itself
      // could be filled where the pixels have a hole.
      return fmt::format("<polygon points=\"{}\" fill=\"{}\" fill-rule=\"evenodd\"/>\n", points,
                         fill);
    }
    case IconShape::Kind::Line:
      return fmt::format(
          "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"{}\" "
          "stroke-linecap=\"round\"/>\n",
          n[0], n[1], n[2], n[3], fill, n[4]);
  }
  return {};
}

}  // namespace

std::optional<IconArt> ParseIconArt(const nlohmann::json& description, std::string& error) {
  if (!description.is_object()) {
    error = "the icon must be a JSON object";
    return std::nullopt;
  }
  IconArt art;
  const auto viewSize = description.find("viewSize");
  if (viewSize == description.end() || !viewSize->is_number() || !(viewSize->get<float>() > 0) ||
      !std::isfinite(viewSize->get<float>())) {
    error = "\"viewSize\" must be a number above 0";
    return std::nullopt;
  }
  art.viewSize = viewSize->get<float>();
  const auto shapes = description.find("shapes");
  if (shapes == description.end() || !shapes->is_array()) {
    error = "\"shapes\" must be a list";
    return std::nullopt;
  }
  // The index in the message counts from 0, so a bad third shape is reported as "shape 2: ...".
  for (size_t i = 0; i < shapes->size(); ++i) {
    std::optional<IconShape> shape = ParseShape((*shapes)[i], error);
    if (!shape) {
      error = fmt::format("shape {}: {}", i, error);
      return std::nullopt;
    }
    art.shapes.push_back(std::move(*shape));
  }
  return art;
}

std::optional<IconArt> LoadIconArt(const std::filesystem::path& file) {
  std::optional<nlohmann::json> j = ReadJsonFile(file, kMaxIconFileBytes);
  if (!j) return std::nullopt;  // ReadJsonFile said why
  std::string error;
  std::optional<IconArt> art = ParseIconArt(*j, error);
  if (!art) Log::Error(fmt::format("The icon {} cannot be drawn: {}", file.string(), error));
  return art;
}

// The size is clamped before the buffer is made: a request for 2000 returns 1024 x 1024 pixels,
// and 0 returns a single one.
std::vector<uint8_t> RasteriseIcon(const IconArt& art, int pixels) {
  pixels = std::clamp(pixels, 1, kMaxIconPixels);
  const size_t side = static_cast<size_t>(pixels);
  std::vector<uint8_t> rgba(side * side * 4, 0);
  // For a view of 256 units at 32 pixels this is 256 / 128 = 2, and the first sample sits in the
  // middle of its cell, at 1.
  const float unitsPerSample = art.viewSize / static_cast<float>(pixels * kSamplesPerSide);
  for (size_t py = 0; py < side; ++py) {
    for (size_t px = 0; px < side; ++px) {
      std::array<int, 3> sum{};
      int covered = 0;
      for (int sy = 0; sy < kSamplesPerSide; ++sy) {
        for (int sx = 0; sx < kSamplesPerSide; ++sx) {
          const float x = (static_cast<float>(px * kSamplesPerSide) + sx + 0.5f) * unitsPerSample;
          const float y = (static_cast<float>(py * kSamplesPerSide) + sy + 0.5f) * unitsPerSample;
          // The topmost shape under the sample gives its colour: the fills are opaque.
          const auto top = std::find_if(art.shapes.rbegin(), art.shapes.rend(),
                                        [&](const IconShape& s) { return Covers(s, x, y); });
          // A cut found on top hides everything below it, so the sample stays empty; a shape
          // listed after the cut would have been found first.
          if (top == art.shapes.rend() || top->isCut) continue;
          ++covered;
          for (size_t c = 0; c < 3; ++c) sum[c] += top->fill[c];
        }
      }
      if (covered == 0) continue;
      uint8_t* out = &rgba[(py * side + px) * 4];
      constexpr int kSamples = kSamplesPerSide * kSamplesPerSide;
      // The colour is averaged over the covered samples only and the alpha carries the coverage,
      // so edges do not darken towards black. Adding half the divisor rounds to nearest: with 8
      // samples covered by a red of 255, red is (2040 + 4) / 8 = 255 and alpha (2040 + 8) / 16 =
      // 128.
      for (size_t c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>((sum[c] + covered / 2) / covered);
      out[3] = static_cast<uint8_t>((covered * 255 + kSamples / 2) / kSamples);
    }
  }
  return rgba;
}

std::string IconSvg(const IconArt& art) {
  // A cut becomes a mask over everything painted before it: white keeps, black clears.
  std::string masks, body;
  int cuts = 0;
  for (const IconShape& shape : art.shapes) {
    if (shape.isCut) {
      masks += fmt::format(
          "  <mask id=\"cut{0}\"><rect width=\"{1}\" height=\"{1}\" fill=\"#ffffff\"/>\n"
          "  {2}</mask>\n",
          cuts, art.viewSize, ShapeSvg(shape, "#000000"));
      // Wraps all that has been painted so far, while later shapes are appended outside the group
      // and stay whole. A second cut encloses the first one's group, so both apply to the oldest
      // shapes.
      body = fmt::format("  <g mask=\"url(#cut{})\">\n{}  </g>\n", cuts, body);
      ++cuts;
    } else {
      body += "  " + ShapeSvg(shape, fmt::format("#{:02x}{:02x}{:02x}", shape.fill[0],
                                                 shape.fill[1], shape.fill[2]));
    }
  }
  return fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{0}\" "
      "viewBox=\"0 0 {0} {0}\">\n{1}{2}</svg>\n",
      art.viewSize, masks.empty() ? "" : "<defs>\n" + masks + "</defs>\n", body);
}

}  // namespace dz
