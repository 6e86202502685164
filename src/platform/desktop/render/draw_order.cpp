/*
 * Sorts indices, not the draws themselves, by squared distance, which gives the same order as
 * distance without square roots; the returned span views order_, which the next Sort overwrites.
 */
#include "platform/desktop/render/draw_order.h"

#include <algorithm>

namespace dz::desktop {

std::span<const uint32_t> NearestFirstOrder::Sort(const std::vector<MeshDraw>& draws, Vec3 eye) {
  order_.resize(draws.size());
  distances_.resize(draws.size());
  for (size_t i = 0; i < draws.size(); ++i) {
    order_[i] = static_cast<uint32_t>(i);
    distances_[i] = SqrMagnitude(draws[i].model.MultiplyPoint3x4(Vec3::zero()) - eye);
  }
  std::sort(order_.begin(), order_.end(),
            [this](uint32_t a, uint32_t b) { return distances_[a] < distances_[b]; });
  return order_;
}

}  // namespace dz::desktop
