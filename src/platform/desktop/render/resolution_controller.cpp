#include "platform/desktop/render/resolution_controller.h"

#include <algorithm>
#include <cmath>

namespace dz::desktop {

ResolutionController::ResolutionController(ResolutionSettings settings)
    : settings_(settings), scale_(settings.maxScale) {}

float ResolutionController::AddFrame(double workSeconds) {
  if (!(workSeconds >= 0) || !std::isfinite(workSeconds)) return scale_;
  sum_ += workSeconds;
  if (++frames_ < settings_.settleFrames) return scale_;
  const double mean = sum_ / frames_;
  sum_ = 0;
  frames_ = 0;
  if (mean <= 0) return scale_;
  const double aimed = settings_.frameBudgetSeconds * settings_.aimedShare;
  // Not all of a frame is drawing; taking all of it as such moves the scale a little more
  // than needed, which the next stretch corrects.
  const double wanted = scale_ * std::sqrt(aimed / mean);
  const float clamped = std::clamp(static_cast<float>(wanted), settings_.minScale, settings_.maxScale);
  // Down at once, a slow frame costs more than a slightly soft picture; up only to a step
  // below the wanted scale (unless even the full size leaves that margin), so that the
  // scale does not go up and down between two neighbours.
  const float step = settings_.step;
  const float fuzz = 1e-3f;  // whole steps despite float rounding
  const float difference = clamped - scale_;
  if (difference <= -step) {
    scale_ = std::max(settings_.minScale, scale_ + std::floor(difference / step + fuzz) * step);
  } else {
    const float up = wanted >= settings_.maxScale + step ? settings_.maxScale : clamped - step;
    if (up >= scale_ + step - fuzz) {
      scale_ = std::min(settings_.maxScale, scale_ + std::floor((up - scale_) / step + fuzz) * step);
    }
  }
  return scale_;
}

}  // namespace dz::desktop
