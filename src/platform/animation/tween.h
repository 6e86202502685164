// Tweens: a value driven from where it is to a target over a duration, along an easing
// curve. They move and turn transforms locally, fill images, or feed a setter, one after
// another in a Sequence or together (Join).
//
//   Sequence tilt = Tweens::NewSequence();
//   tilt.Join(Tweens::MoveLocal(board, shownPos, 0.8f).SetEase(Ease::OutBack))
//       .Join(Tweens::RotateLocal(board, shownEuler, 0.8f).SetEase(Ease::OutBack));
//   tilt.OnComplete([this] { ... });
//
// Timing: the tween service (an engine service) advances every tween once per frame, after
// the routines and Invoke calls and before LateUpdate, by the frame's scaled time, or by
// real time after SetUpdate(true) (so UI panels animate while the time scale is 0). A tween
// made before a frame's tween step advances in that step by the whole frame. The start value
// is read when the tween's delay has passed, not when it is made; on its last step a tween
// writes exactly its end value, then calls OnComplete.
//
// A tween on a transform or an image ends quietly (no OnComplete) once its target has been
// destroyed; so does a sequence when the target of any tween inside it is gone, and any
// tween linked to an object (LinkTo) once that object is gone.
//
// Tween and Sequence are small value handles, safe to copy and to keep in fields; a handle
// of a tween that has completed or was killed reads inactive, and its calls do nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/foundation/math.h"
#include "platform/animation/tween_ease.h"

namespace dz {

class Object;
class Transform;
class Image;
class TweenService;

class Tween {
 public:
  Tween() = default;

  // True from creation until the tween completes or is killed.
  bool IsActive() const;
  // Options; set them before the tween (or the sequence holding it) starts playing.
  // A sequence's own timeline runs linearly: it ignores SetEase (ease the tweens inside).
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);  // [Limit: >= 0] before the start value is read
  // true: runs on real time, ignoring the time scale. Inside a sequence, the sequence's
  // own choice counts.
  Tween& SetUpdate(bool realTime);
  // Ends quietly once `object` has been destroyed (for tweens of a setter).
  Tween& LinkTo(const Object& object);
  // Replaces the completion callback. It runs once, after the end value is written.
  Tween& OnComplete(std::function<void()> callback);
  // Stops the tween. With complete, it first jumps to its end (for a sequence: every tween
  // in it, in order, with their callbacks) and calls OnComplete. Killing twice is safe.
  void Kill(bool complete = false);

  uint64_t id() const { return id_; }
  friend bool operator==(Tween, Tween) = default;

 protected:
  friend class TweenService;
  explicit Tween(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;  // 0: none
};

// Tweens on one timeline. Append puts a tween after everything so far; Join runs a tween
// together with the one appended last (from the start when nothing was appended yet). A
// tween given to a sequence is played by it and no longer on its own. Build the sequence
// in the frame it is made: it locks its timeline when it starts playing.
class Sequence : public Tween {
 public:
  Sequence() = default;
  Sequence& Append(Tween tween);
  Sequence& Join(Tween tween);
  Sequence& AppendInterval(float seconds);
  // Runs at that point of the timeline.
  Sequence& AppendCallback(std::function<void()> callback);

 private:
  friend class TweenService;
  explicit Sequence(uint64_t id) : Tween(id) {}
};

// The tweens of the current engine (Engine::Current()).
class Tweens {
 public:
  // To a local position in metres, over seconds [Limit: >= 0; 0 ends at the first step].
  static Tween MoveLocal(Transform& target, Vec3 localPosition, float seconds);
  // To local Euler angles in degrees, along the shortest turn (so at most 180 degrees).
  static Tween RotateLocal(Transform& target, Vec3 localEulerDegrees, float seconds);
  // An image's fill amount to a value (0..1).
  static Tween Fill(Image& image, float fillAmount, float seconds);
  // From one value to another, handed to the setter on every step.
  static Tween Float(float from, float to, float seconds, std::function<void(float)> setter);
  static Sequence NewSequence();
  // Tweens playing on their own (a sequence counts once, with everything in it).
  static int ActiveCount();
  static void KillAll(bool complete = false);
};

}  // namespace dz
