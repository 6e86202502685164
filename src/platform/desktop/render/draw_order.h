// The order the scene renderer draws the meshes in: nearest the camera first, so that what
// stands behind them fails the depth test before its pixels are shaded (on a software
// renderer the shading is most of a frame). Keeps its storage from frame to frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/desktop/render/scene_draw_list.h"

namespace dz::desktop {

class NearestFirstOrder {
 public:
  // Indices into `draws`, by the distance of each draw's origin from `eye`.
  std::span<const uint32_t> Sort(const std::vector<MeshDraw>& draws, Vec3 eye);

 private:
  std::vector<uint32_t> order_;
  std::vector<float> distances_;
};

}  // namespace dz::desktop
