// The game's icon, drawn from content/icon.json: coloured circles, rounded rectangles,
// polygons and round-capped lines on a square of `viewSize` units, painted in order. The same
// shapes become the window's icon, the PNGs of the desktop entry and its SVG, so that they
// all look alike. The HUD's icons (content/ui/icons.json) are drawn in the same shapes; a
// shape marked "cut" clears what it covers of the shapes below it (a hole in a padlock).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dz {

struct IconShape {
  enum class Kind { Circle, Rect, Polygon, Line };
  Kind kind = Kind::Circle;
  // Circle: centre x, y and radius. Rect: x, y, width, height and the corners' radius.
  // Polygon: x, y of each corner in turn. Line: x, y of both ends and the width.
  std::vector<float> numbers;
  std::array<uint8_t, 3> fill{};  // red, green, blue; unused by a cut
  bool isCut = false;             // clears the shapes below instead of painting
};

struct IconArt {
  float viewSize = 256;
  std::vector<IconShape> shapes;
};

// The art of a parsed icon.json; nullopt with the problem in `error` when it is not one.
std::optional<IconArt> ParseIconArt(const nlohmann::json& description, std::string& error);
// Reads and parses the file; a missing or bad file logs one line naming it.
std::optional<IconArt> LoadIconArt(const std::filesystem::path& file);

// `pixels` x `pixels` RGBA bytes, first row at the top, edges smoothed by 4 x 4 samples a
// pixel; outside every shape is transparent. `pixels` from 1 to kMaxIconPixels.
inline constexpr int kMaxIconPixels = 1024;
std::vector<uint8_t> RasteriseIcon(const IconArt& art, int pixels);

// The same shapes as an SVG document.
std::string IconSvg(const IconArt& art);

}  // namespace dz
