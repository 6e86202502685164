// StarShape: a five-pointed star cut into horizontal strips, so that the HUD, which draws
// plain rectangles, can show it as a stack of images. Each strip is a span of the star's box
// (0..1 both ways, y up); a row through the lower points holds two spans.
#pragma once

#include <vector>

namespace dz {

struct StarSpan {
  float xMin, xMax, yMin, yMax;
};

// rows strips, point up; innerShare is the inner corners' radius over the points'.
std::vector<StarSpan> StarSpans(int rows, float innerShare);

}  // namespace dz
