#include "platform/desktop/render/resolution_controller.h"

#include <algorithm>
#include <cmath>

namespace dz::desktop {

ResolutionController::ResolutionController(ResolutionSettings settings)
    : settings_(settings), scale_(settings.maxScale), floor_(settings.minScale) {}

namespace {
// A step down that gains less than this share of what it would if drawing were all of the
// frame is undone.
constexpr double kLeastShareOfGain = 0.3;
constexpr int kFruitlessStepsForAFloor = 2;
}  // namespace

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
  const float step = settings_.step;
  const float fuzz = 1e-3f;  // whole steps despite float rounding
  if (isCheckingStepDown_) {
    isCheckingStepDown_ = false;
    // Had the pixels taken all of the time, it would have fallen with the square of the
    // scale; far less means something else takes it, and a softer picture buys nothing.
    const double ratio = (scale_ * scale_) / (scaleBefore_ * scaleBefore_);
    const double expectedGain = meanBefore_ * (1 - ratio);
    if (meanBefore_ - mean < kLeastShareOfGain * expectedGain) {
      scale_ = scaleBefore_;
      // Once could be a slow stretch that happened to follow the step; twice running is
      // the machine's way.
      if (++fruitlessSteps_ >= kFruitlessStepsForAFloor) {
        floor_ = scaleBefore_;
        floorHold_ = settings_.floorHoldDecisions;
        fruitlessSteps_ = 0;
      }
      return scale_;
    }
    fruitlessSteps_ = 0;
  }
  if (floorHold_ > 0) --floorHold_;
  const bool isFloorHeld = floorHold_ > 0;
  const bool isProbingBelowFloor = !isFloorHeld && floor_ > settings_.minScale;
  const float lowest = isFloorHeld ? floor_ : settings_.minScale;
  // Down at once, a slow frame costs more than a slightly soft picture (but only a step at a
  // time below a size that once bought nothing); up only to a step below the wanted scale
  // (unless even the full size leaves that margin), so that the scale does not go up and
  // down between two neighbours.
  const float difference = clamped - scale_;
  if (difference <= -step && scale_ > lowest + fuzz) {
    const float steps = isProbingBelowFloor ? -1 : std::floor(difference / step + fuzz);
    scaleBefore_ = scale_;
    meanBefore_ = mean;
    scale_ = std::max(lowest, scale_ + steps * step);
    isCheckingStepDown_ = true;
    if (isProbingBelowFloor) floor_ = settings_.minScale;
  } else if (difference > -step) {
    const float up = wanted >= settings_.maxScale + step ? settings_.maxScale : clamped - step;
    if (up >= scale_ + step - fuzz) {
      scale_ = std::min(settings_.maxScale, scale_ + std::floor((up - scale_) / step + fuzz) * step);
    }
  }
  return scale_;
}

}  // namespace dz::desktop
