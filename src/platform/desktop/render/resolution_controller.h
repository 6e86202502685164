// Picks the share of the window's size the world is drawn at, from how long frames take, so
// that a slow renderer (a software one, a large window) keeps the frame rate and a fast one
// draws at full size. The HUD is drawn at the window's size either way.
//
// Drawing time grows with the pixels, the square of the scale: after each settled stretch of
// frames it aims the scale at the one whose predicted time leaves a margin below the frame's
// budget, moving in steps so that the world's size does not flicker between two values.
// When the frame is slow for another reason (the simulation, the driver's own waits), a
// step down gains little: it is undone, and after two such steps running the scale stays
// at least there for a while, then tries a single step below it again.
#pragma once

namespace dz::desktop {

struct ResolutionSettings {
  double frameBudgetSeconds = 1.0 / 60;
  double aimedShare = 0.8;  // of the budget, the rest is the margin for uneven frames
  float minScale = 0.35f;
  float maxScale = 1;
  float step = 0.05f;      // scales are whole steps, so that small noise changes nothing
  int settleFrames = 12;   // frames averaged before each decision
  int floorHoldDecisions = 150;  // how long a size that bought nothing holds (about 30 s)
};

class ResolutionController {
 public:
  explicit ResolutionController(ResolutionSettings settings = {});
  // One frame's work (its start to its swap, without the wait for the next frame); returns
  // the scale to draw the next frame at.
  float AddFrame(double workSeconds);
  float scale() const { return scale_; }
  // The game's frame rate may change while it runs (a menu asks for another).
  void SetFrameBudget(double seconds) {
    if (seconds > 0) settings_.frameBudgetSeconds = seconds;
  }

 private:
  ResolutionSettings settings_;
  float scale_ = 1;
  double sum_ = 0;
  int frames_ = 0;
  // The last step down, checked at the next decision.
  bool isCheckingStepDown_ = false;
  float scaleBefore_ = 1;
  double meanBefore_ = 0;
  int fruitlessSteps_ = 0;  // steps down running that were undone
  // The scale does not go below floor_ while floorHold_ decisions remain.
  float floor_ = 0;
  int floorHold_ = 0;
};

}  // namespace dz::desktop
