#include "platform/core/routines.h"

#include <cassert>
#include <exception>
#include <utility>

#include "platform/foundation/log.h"

namespace dz {
namespace {
constexpr double kClockTolerance = 1e-7;  // seconds
}  // namespace

Routine::~Routine() {
  if (handle_) handle_.destroy();  // never started
}

void Routine::promise_type::unhandled_exception() {
  // Game code throws nothing; an escaping exception is a programming error. Log it and let
  // the routine end rather than take the game down.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(fmt::format("Routine ended by an exception: {}", e.what()));
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
}

using Awaiter = Routine::promise_type::Awaiter;

Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
  auto& e = scheduler->entries_[slot];
  e.until = scheduler->clocks_.scaledTime + w.seconds;
  scheduler->Suspend(slot, RoutineScheduler::Wait::ScaledTime);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  auto& e = scheduler->entries_[slot];
  e.until = scheduler->clocks_.realTime + w.seconds;
  scheduler->Suspend(slot, RoutineScheduler::Wait::RealTime);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(NextFrame) {
  scheduler->Suspend(slot, RoutineScheduler::Wait::Frame);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(WaitForFixedUpdate) {
  scheduler->entries_[slot].fixedStep = scheduler->clocks_.fixedStep;
  scheduler->Suspend(slot, RoutineScheduler::Wait::Fixed);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(WaitForEndOfFrame) {
  scheduler->Suspend(slot, RoutineScheduler::Wait::EndOfFrame);
  // Begun during the end-of-frame step (a parent continued there by its child), it waits
  // for the next frame's end: the step may still reach this slot.
  if (!scheduler->inEndOfFrameStep_)
    scheduler->entries_[slot].notBeforeFrame = scheduler->clocks_.frame;
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  scheduler->entries_[slot].condition = std::move(w.condition);
  scheduler->Suspend(slot, RoutineScheduler::Wait::Until);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(WaitWhile w) {
  scheduler->entries_[slot].condition = std::move(w.condition);
  scheduler->Suspend(slot, RoutineScheduler::Wait::While);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(RoutineWait w) {
  // A routine stopped from inside its own body suspends at its next wait and is finished
  // there; it must not run on past an ended target.
  if (!scheduler->entries_[slot].alive) return {this, false};
  if (!scheduler->IsRunning(w.target)) return {this, true};
  const RoutineHandle self{slot + 1, scheduler->entries_[slot].serial};
  auto& target = scheduler->entries_[w.target.slot1 - 1];
  if (scheduler->IsWaitingFor(target.continuation, w.target)) {
    target.hasMoreWaiters = true;
  } else {
    target.continuation = self;
  }
  scheduler->entries_[slot].waitingFor = w.target;
  scheduler->Suspend(slot, RoutineScheduler::Wait::Routine);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(Routine child) {
  // A stopped routine starts no child: the child would run on a component that is disabled.
  if (!scheduler->entries_[slot].alive) return {this, false};
  RoutineHandle h = scheduler->Start(scheduler->entries_[slot].owner, std::move(child));
  return await_transform(RoutineWait{h});
}

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

uint32_t RoutineScheduler::Allocate() {
  if (!free_.empty()) {
    uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  entries_.emplace_back();
  return static_cast<uint32_t>(entries_.size() - 1);
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t slot = Allocate();
  Entry& e = entries_[slot];
  e = Entry{};
  e.handle = h;
  e.owner = owner;
  e.serial = nextSerial_++;
  e.alive = true;
  h.promise().scheduler = this;
  h.promise().slot = slot;
  ++running_;
  RoutineHandle handle{slot + 1, e.serial};
  Resume(slot);
  return IsRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::Suspend(uint32_t slot, Wait wait) {
  Entry& e = entries_[slot];
  e.wait = wait;
  e.notBeforeFrame = clocks_.frame + 1;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (handle.IsNone() || handle.slot1 > entries_.size()) return false;
  const Entry& e = entries_[handle.slot1 - 1];
  return e.alive && e.serial == handle.serial;
}

void RoutineScheduler::Resume(uint32_t slot) {
  Routine::Handle h = entries_[slot].handle;
  entries_[slot].wait = Wait::None;
  entries_[slot].condition = nullptr;
  entries_[slot].resuming = true;
  h.resume();
  // The routine may have started others (entries_ may have grown) or stopped itself.
  Entry& e = entries_[slot];
  e.resuming = false;
  if (!e.alive || h.done()) Finish(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
  Entry& e = entries_[slot];
  e.alive = false;
  // Stopped from inside its own body: Resume finishes it once it has suspended.
  if (e.resuming || !e.handle) return;
  const RoutineHandle finished{slot + 1, e.serial};
  const RoutineHandle continuation = e.continuation;
  const bool searchMore = e.hasMoreWaiters;
  Routine::Handle h = e.handle;
  e = Entry{};
  free_.push_back(slot);
  --running_;
  h.destroy();
  // The routines waiting for this one continue in the same step.
  ResumeWaiters(finished, continuation, searchMore);
}

bool RoutineScheduler::IsWaitingFor(RoutineHandle waiter, RoutineHandle target) const {
  if (!IsRunning(waiter)) return false;
  const Entry& e = entries_[waiter.slot1 - 1];
  return e.wait == Wait::Routine && !e.resuming && e.waitingFor == target;
}

void RoutineScheduler::ResumeWaiters(RoutineHandle finished, RoutineHandle first, bool searchMore) {
  if (IsWaitingFor(first, finished)) Resume(first.slot1 - 1);
  if (!searchMore) return;
  // Rare (one routine awaited by several): a walk over the slots finds the others. Index
  // loop: resumed routines may start more.
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    const RoutineHandle waiter{i + 1, entries_[i].serial};
    if (IsWaitingFor(waiter, finished)) Resume(i);
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  Finish(handle.slot1 - 1);
}

void RoutineScheduler::StopAll(ObjectId owner) {
  // Mark them all first, so that one of them ending does not resume a sibling that waits
  // for it and is about to be stopped too.
  for (Entry& e : entries_) {
    if (e.alive && e.owner == owner) e.alive = false;
  }
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].handle && !entries_[i].alive && entries_[i].owner == owner) Finish(i);
  }
}

bool RoutineScheduler::ConditionHolds(uint32_t slot) {
  // The condition is game code: it may start routines (moving entries_) or stop its own
  // routine (clearing its entry). Call a moved-out copy, with the entry held as resuming
  // so that a stop only marks it.
  Entry& e = entries_[slot];
  std::function<bool()> condition = std::move(e.condition);
  e.resuming = true;
  const bool holds = condition();
  Entry& after = entries_[slot];
  after.resuming = false;
  if (!after.alive) {
    Finish(slot);
    return false;
  }
  after.condition = std::move(condition);
  return holds;
}

bool RoutineScheduler::IsReady(uint32_t slot) {
  const Entry& e = entries_[slot];
  if (clocks_.frame < e.notBeforeFrame) return false;
  switch (e.wait) {
    case Wait::Frame:
      return true;
    // The tolerance absorbs the rounding of clocks summed from frame steps.
    case Wait::ScaledTime:
      return clocks_.scaledTime + kClockTolerance >= e.until;
    case Wait::RealTime:
      return clocks_.realTime + kClockTolerance >= e.until;
    case Wait::Until:
      return ConditionHolds(slot);
    case Wait::While: {
      const bool holds = ConditionHolds(slot);
      return entries_[slot].alive && !holds;
    }
    default:
      return false;
  }
}

template <class Pred>
void RoutineScheduler::StepWhere(Pred ready) {
  // Routines started during this step wait for the next one: walk only the slots that
  // existed, and skip entries whose serial is newer than the step.
  const uint32_t serialLimit = nextSerial_;
  const size_t count = entries_.size();
  for (uint32_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (!e.alive || e.resuming || e.serial >= serialLimit) continue;
    if (ready(i)) Resume(i);
  }
}

void RoutineScheduler::StepFrame() {
  StepWhere([this](uint32_t slot) { return IsReady(slot); });
}

void RoutineScheduler::StepFixed() {
  StepWhere([this](uint32_t slot) {
    const Entry& e = entries_[slot];
    return e.wait == Wait::Fixed && clocks_.fixedStep > e.fixedStep;
  });
}

void RoutineScheduler::StepEndOfFrame() {
  inEndOfFrameStep_ = true;
  StepWhere([this](uint32_t slot) {
    const Entry& e = entries_[slot];
    return e.wait == Wait::EndOfFrame && clocks_.frame >= e.notBeforeFrame;
  });
  inEndOfFrameStep_ = false;
}

}  // namespace dz
