// Where the HUD covers the screen, for world labels to keep clear of: the screen rectangles
// of the widgets the HUD draws (images with colour, sliders, texts with something to say)
// on the enabled screen-space canvases, as the HUD renderer would find them. Invisible
// widgets (a group at zero alpha, a see-through image such as the look pad) cover nothing.
#pragma once

#include <vector>

#include "platform/ui/rect.h"

namespace dz {

class Engine;

// Refills `out` (its storage is reused) with the covered rectangles, screen pixels, origin
// at the bottom left.
void CollectHudCover(const Engine& engine, std::vector<Rect>& out);

// Whether two rectangles share more than an edge; empty rectangles overlap nothing.
bool Overlaps(const Rect& a, const Rect& b);

}  // namespace dz
