#include "ads/star_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dz {
namespace {

struct Corner {
  float x, y;
};

// The ten corners, points and inner corners in turn, from the top point round.
std::array<Corner, 10> Corners(float innerShare) {
  std::array<Corner, 10> corners{};
  for (int i = 0; i < 10; ++i) {
    const float radius = i % 2 == 0 ? 0.5f : 0.5f * innerShare;
    const float angle = std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
    corners[static_cast<size_t>(i)] = {0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)};
  }
  return corners;
}

}  // namespace

std::vector<StarSpan> StarSpans(int rows, float innerShare) {
  const std::array<Corner, 10> corners = Corners(innerShare);
  float bottom = 1, top = 0;
  for (const Corner& c : corners) {
    bottom = std::min(bottom, c.y);
    top = std::max(top, c.y);
  }
  std::vector<StarSpan> spans;
  const float rowHeight = (top - bottom) / static_cast<float>(rows);
  for (int row = 0; row < rows; ++row) {
    const float yMin = bottom + rowHeight * static_cast<float>(row);
    const float y = yMin + rowHeight / 2;  // the strip is as wide as the star at its middle
    std::vector<float> crossings;
    for (size_t i = 0; i < corners.size(); ++i) {
      const Corner a = corners[i];
      const Corner b = corners[(i + 1) % corners.size()];
      if ((a.y <= y) == (b.y <= y)) continue;
      crossings.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      spans.push_back({crossings[i], crossings[i + 1], yMin, yMin + rowHeight});
    }
  }
  return spans;
}

}  // namespace dz
