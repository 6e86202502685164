/*
 * Holds the state of the tweens and advances them in AfterUpdate. Register gives a new state to
 * playing_, which owns it, and to byId_, through which the handles' calls find it; Add moves the
 * ownership into a sequence while the id stays the same. Seek does the playing: it reads the start
 * value, writes eased values, walks a sequence's entries recursively and hands over to Complete at
 * the end. Ending a tween just marks it and forgets its id; Compact frees it once busy_ is back to
 * 0, because setters and callbacks may call back into the service.
 */
#include "platform/animation/tween_service.h"

#include <algorithm>

#include "platform/foundation/log.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"

namespace dz {

namespace {
// A tween this close to its end (seconds) counts as ended, so that float rounding in a sum
// of frame times (60 x 1/60 s) does not cost it an extra frame.
constexpr float kEndTolerance = 1e-5f;
// Ids are unique across engines, so a handle kept from an old engine never finds a tween.
uint64_t gNextTweenId = 1;
}  // namespace

TweenService::TweenService(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

TweenService::~TweenService() { engine_.RemoveSystem(this); }

TweenService* TweenService::Current() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindService<TweenService>() : nullptr;
}

// Takes ownership and returns the new id. The raw pointer in byId_ stays good when playing_ grows
// or the tween moves into a sequence, since the unique_ptr moves and the state itself does not.
uint64_t TweenService::Register(std::unique_ptr<State> state) {
  state->id = gNextTweenId++;
  state->duration = std::max(0.0f, state->duration);
  const uint64_t id = state->id;
  byId_[id] = state.get();
  playing_.push_back(std::move(state));
  return id;
}

Tween TweenService::MoveLocal(Transform& target, Vec3 localPosition, float seconds) {
  auto s = std::make_unique<State>();
  s->kind = Kind::Move;
  s->target = Ref<Object>(&target);
  s->hasTarget = true;
  s->toVector = localPosition;
  s->duration = seconds;
  return Tween(Register(std::move(s)));
}

Tween TweenService::RotateLocal(Transform& target, Vec3 localEulerDegrees, float seconds) {
  auto s = std::make_unique<State>();
  s->kind = Kind::Rotate;
  s->target = Ref<Object>(&target);
  s->hasTarget = true;
  // The goal is kept as one rotation, not three angles, so full turns are lost: 370 degrees about
  // one axis aims at the same rotation as 10.
  s->toRotation = Normalized(Quat::Euler(localEulerDegrees));
  s->duration = seconds;
  return Tween(Register(std::move(s)));
}

Tween TweenService::Fill(Image& image, float fillAmount, float seconds) {
  auto s = std::make_unique<State>();
  s->kind = Kind::Fill;
  s->target = Ref<Object>(&image);
  s->hasTarget = true;
  s->toValue = fillAmount;
  s->duration = seconds;
  return Tween(Register(std::move(s)));
}

// No target is recorded, so nothing ends this tween early when an object used by the setter is
// destroyed, unless LinkTo names that object.
Tween TweenService::Float(float from, float to, float seconds, std::function<void(float)> setter) {
  auto s = std::make_unique<State>();
  s->kind = Kind::Float;
  s->fromValue = from;
  s->toValue = to;
  s->setter = std::move(setter);
  s->duration = seconds;
  return Tween(Register(std::move(s)));
}

Sequence TweenService::NewSequence() {
  auto s = std::make_unique<State>();
  s->kind = Kind::Sequence;
  return Sequence(Register(std::move(s)));
}

int TweenService::ActiveCount() const {
  int count = 0;
  for (const auto& s : playing_) {
    // Until Compact runs, playing_ can hold ended tweens and null slots left by Add.
    if (s && !s->ended) ++count;
  }
  return count;
}

void TweenService::KillAll(bool complete) {
  // The ids are copied first because callbacks run by Kill may add to playing_. Tweens made by
  // those callbacks are not in the list and live on; one that a callback has already ended is no
  // longer found by its id.
  std::vector<uint64_t> ids;
  for (const auto& s : playing_) {
    if (s && !s->ended) ids.push_back(s->id);
  }
  ++busy_;
  for (uint64_t id : ids) Kill(id, complete);
  --busy_;
  Compact();
}

TweenService::State* TweenService::Find(uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

TweenService::State* TweenService::FindUnstarted(uint64_t id, const char* what) const {
  State* s = Find(id);
  // started alone is not enough: during its delay a tween has elapsed > 0 but is not started yet.
  if (s && (s->started || s->locked || s->elapsed > 0)) {
    Log::Warning(fmt::format("Tween: {} is ignored once the tween has started playing.", what));
    return nullptr;
  }
  return s;
}

void TweenService::SetEase(uint64_t id, Ease ease) {
  if (State* s = FindUnstarted(id, "SetEase")) s->ease = ease;
}
void TweenService::SetDelay(uint64_t id, float seconds) {
  if (State* s = FindUnstarted(id, "SetDelay")) s->delay = std::max(0.0f, seconds);
}
void TweenService::SetUpdate(uint64_t id, bool realTime) {
  if (State* s = Find(id)) s->realTime = realTime;
}
void TweenService::LinkTo(uint64_t id, const Object& object) {
  if (State* s = Find(id)) {
    s->link = Ref<Object>::FromId(object.Id());
    s->hasLink = true;
  }
}
void TweenService::SetOnComplete(uint64_t id, std::function<void()> callback) {
  if (State* s = Find(id)) s->onComplete = std::move(callback);
}

// Works on a tween inside a sequence too. Its entry stays on the timeline with its time, and Seek
// passes over it, so the tweens after it do not move up.
void TweenService::Kill(uint64_t id, bool complete) {
  State* s = Find(id);
  if (!s) return;
  ++busy_;
  if (complete) {
    Complete(*s);
  } else {
    End(*s);
  }
  --busy_;
  // s may be freed by this call, so it must not be used afterwards.
  Compact();
}

// Looks through all levels of nesting. Add uses it to refuse putting a sequence into itself or
// into one it already holds, which would make a state own itself.
bool TweenService::Contains(const State& outer, const State& inner) const {
  if (&outer == &inner) return true;
  for (const Entry& e : outer.entries) {
    if (Contains(*e.tween, inner)) return true;
  }
  return false;
}

void TweenService::Add(uint64_t sequenceId, uint64_t tweenId, bool join) {
  State* sequence = Find(sequenceId);
  if (!sequence || sequence->kind != Kind::Sequence) return;
  if (sequence->locked) {
    Log::Warning("Tween: a sequence that has started playing takes no more tweens.");
    return;
  }
  State* tween = Find(tweenId);
  if (!tween) return;
  // playing_ holds just the tweens that play on their own, so one that is already in a sequence is
  // not found here.
  auto it = std::find_if(playing_.begin(), playing_.end(),
                         [tween](const std::unique_ptr<State>& p) { return p.get() == tween; });
  if (it == playing_.end() || tween->started || tween->elapsed > 0 || Contains(*tween, *sequence)) {
    Log::Warning(
        "Tween: only a tween that has not started, and is in no sequence, can join a sequence.");
    return;
  }
  tween->nested = true;
  // The move leaves a null slot in playing_ instead of erasing it, so the indices of a running
  // AfterUpdate loop stay right. Compact removes the slot later.
  sequence->entries.push_back(Entry{std::move(*it), join, 0});
}

// An interval is a state with a duration and nothing to write. It goes straight into the sequence
// without passing through playing_, so it does not go through Register.
void TweenService::AddInterval(uint64_t sequenceId, float seconds) {
  State* sequence = Find(sequenceId);
  if (!sequence || sequence->kind != Kind::Sequence || sequence->locked) return;
  auto s = std::make_unique<State>();
  s->kind = Kind::Interval;
  s->duration = std::max(0.0f, seconds);
  s->id = gNextTweenId++;
  s->nested = true;
  byId_[s->id] = s.get();
  sequence->entries.push_back(Entry{std::move(s), false, 0});
}

void TweenService::AddCallback(uint64_t sequenceId, std::function<void()> callback) {
  State* sequence = Find(sequenceId);
  if (!sequence || sequence->kind != Kind::Sequence || sequence->locked) return;
  auto s = std::make_unique<State>();
  s->kind = Kind::Callback;
  // The callback is stored as the completion callback of an entry with zero duration, so it runs
  // through the ordinary Complete when the timeline reaches it.
  s->onComplete = std::move(callback);
  s->id = gNextTweenId++;
  s->nested = true;
  byId_[s->id] = s.get();
  sequence->entries.push_back(Entry{std::move(s), false, 0});
}

// Fixes the start of each entry and the total length, once. Append A (1 s), Join B (1.5 s), Append
// C (0.5 s): A and B start at 0, the length grows to 1.5, C starts at 1.5 and the sequence lasts 2
// s.
void TweenService::Lock(State& sequence) {
  if (sequence.locked) return;
  sequence.locked = true;
  float length = 0;
  float lastStart = 0;  // where the last appended tween starts: a Join starts there too
  for (Entry& e : sequence.entries) {
    State& child = *e.tween;
    // A nested sequence has no duration until it is locked, so this must come before its total is
    // taken.
    if (child.kind == Kind::Sequence) Lock(child);
    const float total = child.delay + child.duration;
    if (e.join) {
      e.start = lastStart;
      length = std::max(length, lastStart + total);
    } else {
      e.start = length;
      // Intervals and callbacks leave lastStart alone: after Append A (1 s) and an interval of 0.5
      // s, a Join still starts with A at 0.
      if (child.kind != Kind::Interval && child.kind != Kind::Callback) lastStart = length;
      length += total;
    }
  }
  sequence.duration = length;
}

// The flags tell "never had a target" from "the target is gone"; a null Ref alone would look the
// same in both cases.
bool TweenService::TargetAlive(const State& s) const {
  return (!s.hasTarget || s.target.get() != nullptr) && (!s.hasLink || s.link.get() != nullptr);
}

// Call this, Write and WriteEnd only after TargetAlive: they use the target without a null check.
// The casts rely on the kind set by the method that made the tween.
void TweenService::ReadStart(State& s) {
  switch (s.kind) {
    case Kind::Move:
      s.fromVector = static_cast<Transform*>(s.target.get())->localPosition();
      break;
    case Kind::Rotate:
      s.fromRotation = static_cast<Transform*>(s.target.get())->localRotation();
      break;
    case Kind::Fill:
      s.fromValue = static_cast<Image*>(s.target.get())->fillAmount;
      break;
    default:
      break;  // a float tween's start is given; the others have no value
  }
}

void TweenService::Write(State& s, float eased) {
  switch (s.kind) {
    case Kind::Move:
      static_cast<Transform*>(s.target.get())
          ->set_localPosition(LerpUnclamped(s.fromVector, s.toVector, eased));
      break;
    case Kind::Rotate:
      // Unclamped, so an overshooting ease turns past the end along the same arc.
      static_cast<Transform*>(s.target.get())
          ->set_localRotation(SlerpUnclamped(s.fromRotation, s.toRotation, eased));
      break;
    case Kind::Fill:
      static_cast<Image*>(s.target.get())->fillAmount =
          Mathf::LerpUnclamped(s.fromValue, s.toValue, eased);
      break;
    case Kind::Float:
      if (s.setter) s.setter(Mathf::LerpUnclamped(s.fromValue, s.toValue, eased));
      break;
    default:
      break;
  }
}

// Sets the end value directly instead of interpolating at 1, which could miss it by rounding. It
// also needs no start value, so a tween completed before it began can use it.
void TweenService::WriteEnd(State& s) {
  switch (s.kind) {
    case Kind::Move:
      static_cast<Transform*>(s.target.get())->set_localPosition(s.toVector);
      break;
    case Kind::Rotate:
      static_cast<Transform*>(s.target.get())->set_localRotation(s.toRotation);
      break;
    case Kind::Fill:
      static_cast<Image*>(s.target.get())->fillAmount = s.toValue;
      break;
    case Kind::Float:
      if (s.setter) s.setter(s.toValue);
      break;
    default:
      break;
  }
}

void TweenService::Complete(State& s) {
  if (s.ended) return;
  if (!TargetAlive(s)) {
    End(s);
    return;
  }
  if (s.kind == Kind::Sequence) {
    Lock(s);
    for (size_t i = 0; i < s.entries.size(); ++i) {
      State& child = *s.entries[i].tween;
      // Entries that ended earlier are skipped, so their callbacks do not run a second time.
      if (child.ended) continue;
      // One lost target ends the whole sequence without its OnComplete; the entries after it are
      // not completed.
      if (!TargetAlive(child)) {
        End(s);
        return;
      }
      Complete(child);
      if (s.ended) return;  // a callback inside killed the sequence
    }
  } else {
    WriteEnd(s);
  }
  // The callback is taken out and the tween ended before the call, so inside the callback the
  // handle already reads inactive and a Kill from there finds nothing.
  std::function<void()> callback = std::move(s.onComplete);
  End(s);
  if (callback) callback();
}

// Runs no callbacks and frees nothing; pointers to the state stay good until Compact.
void TweenService::End(State& s) {
  s.ended = true;
  byId_.erase(s.id);
  for (Entry& e : s.entries) {
    if (!e.tween->ended) End(*e.tween);
  }
}

// elapsed is a position, not a step: a sequence passes each child its own local time. Lost travels
// up through the callers, so every enclosing sequence ends too.
TweenService::Progress TweenService::Seek(State& s, float elapsed) {
  if (s.ended) return Progress::Completed;
  s.elapsed = elapsed;
  if (!TargetAlive(s)) {
    End(s);
    return Progress::Lost;
  }
  const float t = elapsed - s.delay;
  if (s.kind == Kind::Sequence) {
    Lock(s);
    if (t < 0) return Progress::Running;
    s.started = true;
    const bool atEnd = t >= s.duration - kEndTolerance;
    for (size_t i = 0; i < s.entries.size(); ++i) {
      Entry& e = s.entries[i];
      State& child = *e.tween;
      if (child.ended) continue;
      float local = t - e.start;
      // In a 2 s sequence, t = 1.999995 counts as the end. A child that starts at 1.5 and lasts
      // 0.5 s would get 0.499995; it is raised to its full 0.5. This also reaches entries whose
      // start lies just after t.
      if (atEnd) local = std::max(local, child.delay + child.duration);  // finish everything
      if (local < 0) continue;
      // A long frame can pass several entries in one call; they are then finished in the order
      // they were added.
      if (Seek(child, local) == Progress::Lost) {
        End(s);
        return Progress::Lost;
      }
      if (s.ended) return Progress::Completed;  // a callback inside ended the sequence
    }
    if (!atEnd) return Progress::Running;
    Complete(s);
    return Progress::Completed;
  }
  if (t < 0) return Progress::Running;
  // The start is read at the first step past the delay, so a tween appended after another on the
  // same target sets out from where that one left it.
  if (!s.started) {
    s.started = true;
    ReadStart(s);
  }
  if (t >= s.duration - kEndTolerance) {
    Complete(s);
    return Progress::Completed;
  }
  // The duration is above kEndTolerance here, because a shorter one has completed in the check
  // above, so this never divides by 0.
  Write(s, EaseValue(s.ease, t / s.duration));
  return Progress::Running;
}

void TweenService::AfterUpdate() {
  const TimeState& time = engine_.time();
  ++busy_;
  // Tweens made by callbacks during this step start playing in the next frame.
  const size_t count = playing_.size();
  // Loops by index because a callback may add tweens and make playing_ reallocate. Nothing is
  // erased meanwhile, since busy_ holds Compact back.
  for (size_t i = 0; i < count; ++i) {
    State* s = playing_[i].get();
    if (!s || s->ended) continue;
    const float dt = s->realTime ? time.unscaledDeltaTime : time.deltaTime;
    Seek(*s, s->elapsed + dt);
  }
  --busy_;
  Compact();
}

void TweenService::Compact() {
  if (busy_ > 0) return;
  std::erase_if(playing_, [](const std::unique_ptr<State>& s) { return !s || s->ended; });
}

}  // namespace dz
