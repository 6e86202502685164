// The engine service that owns and plays the tweens of one engine (see tween.h for what game
// code calls). Tweens that play on their own are kept in creation order; a sequence owns the
// tweens on its timeline. Every tween, nested or not, is found by id while it is active.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/foundation/math.h"
#include "platform/core/ref.h"
#include "platform/animation/tween.h"

namespace dz {

class TweenService final : public EngineService, public EngineSystem {
 public:
  explicit TweenService(Engine& engine);
  ~TweenService() override;

  Tween MoveLocal(Transform& target, Vec3 localPosition, float seconds);
  Tween RotateLocal(Transform& target, Vec3 localEulerDegrees, float seconds);
  Tween Fill(Image& image, float fillAmount, float seconds);
  Tween Float(float from, float to, float seconds, std::function<void(float)> setter);
  Sequence NewSequence();
  int ActiveCount() const;
  void KillAll(bool complete);

  // The tween service of the current engine; nullptr without an engine or before the first
  // tween was made.
  static TweenService* Current();

  // The handles' calls. Unknown ids (stale, none, another engine's) do nothing.
  bool IsActive(uint64_t id) const { return byId_.count(id) != 0; }
  void SetEase(uint64_t id, Ease ease);
  void SetDelay(uint64_t id, float seconds);
  void SetUpdate(uint64_t id, bool realTime);
  void LinkTo(uint64_t id, const Object& object);
  void SetOnComplete(uint64_t id, std::function<void()> callback);
  void Kill(uint64_t id, bool complete);
  void Add(uint64_t sequenceId, uint64_t tweenId, bool join);
  void AddInterval(uint64_t sequenceId, float seconds);
  void AddCallback(uint64_t sequenceId, std::function<void()> callback);

  void AfterUpdate() override;

 private:
  enum class Kind : uint8_t { Move, Rotate, Fill, Float, Sequence, Interval, Callback };
  enum class Progress : uint8_t { Running, Completed, Lost };
  struct State;
  struct Entry {
    std::unique_ptr<State> tween;
    bool join = false;
    float start = 0;  // seconds into the sequence's timeline, set when it locks
  };
  struct State {
    uint64_t id = 0;
    Kind kind = Kind::Float;
    Ease ease = Ease::Linear;
    float duration = 0;  // seconds; a sequence's is its timeline's length once locked
    float delay = 0;
    bool realTime = false;
    Ref<Object> target;  // the transform or image driven
    bool hasTarget = false;
    Ref<Object> link;  // LinkTo's object
    bool hasLink = false;
    float elapsed = 0;     // seconds since it began playing, delay included
    bool started = false;  // past the delay: the start value has been read
    bool ended = false;    // completed, killed or lost
    bool nested = false;
    Vec3 fromVector, toVector;
    Quat fromRotation, toRotation;
    float fromValue = 0, toValue = 0;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
    std::vector<Entry> entries;  // a sequence's timeline
    bool locked = false;
  };

  uint64_t Register(std::unique_ptr<State> state);
  State* Find(uint64_t id) const;
  State* FindUnstarted(uint64_t id, const char* what) const;
  // Moves the tween to `elapsed` seconds and writes its value; completes it at its end.
  Progress Seek(State& s, float elapsed);
  void Lock(State& sequence);
  bool TargetAlive(const State& s) const;
  void ReadStart(State& s);
  void Write(State& s, float eased);
  void WriteEnd(State& s);
  void Complete(State& s);  // writes the end (of every tween inside), then OnComplete
  void End(State& s);       // marks it and everything inside ended and forgets their ids
  bool Contains(const State& outer, const State& inner) const;
  void Compact();

  Engine& engine_;
  std::vector<std::unique_ptr<State>> playing_;  // on their own, creation order; null: moved
  std::unordered_map<uint64_t, State*> byId_;
  // Depth of calls that may run callbacks; states are freed only at depth 0, so a callback
  // that kills or completes tweens never frees one that a caller up the stack still uses.
  int busy_ = 0;
};

}  // namespace dz
