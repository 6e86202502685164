#include "platform/routines.h"

#include <cassert>
#include <exception>
#include <utility>

#include "platform/log.h"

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
  if (!scheduler->IsRunning(w.target)) return {this, true};
  auto& target = scheduler->entries_[w.target.slot1 - 1];
  target.continuation = {slot + 1, scheduler->entries_[slot].serial};
  scheduler->entries_[slot].waitingFor = w.target;
  scheduler->Suspend(slot, RoutineScheduler::Wait::Routine);
  return {this, false};
}

Awaiter Routine::promise_type::await_transform(Routine child) {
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
  RoutineHandle continuation = e.continuation;
  Routine::Handle h = e.handle;
  e = Entry{};
  free_.push_back(slot);
  --running_;
  h.destroy();
  // A routine waiting for this one continues in the same step.
  if (IsRunning(continuation)) {
    Entry& waiter = entries_[continuation.slot1 - 1];
    if (waiter.wait == Wait::Routine && !waiter.resuming) Resume(continuation.slot1 - 1);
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

bool RoutineScheduler::IsReady(const Entry& e) const {
  if (clocks_.frame < e.notBeforeFrame) return false;
  switch (e.wait) {
    case Wait::Frame: return true;
    // The tolerance absorbs the rounding of clocks summed from frame steps.
    case Wait::ScaledTime: return clocks_.scaledTime + kClockTolerance >= e.until;
    case Wait::RealTime: return clocks_.realTime + kClockTolerance >= e.until;
    case Wait::Until: return e.condition();
    case Wait::While: return !e.condition();
    default: return false;
  }
}

template <class Pred>
void RoutineScheduler::StepWhere(Pred ready) {
  // Routines started during this step wait for the next one: walk only the slots that
  // existed, and skip entries whose serial is newer than the step.
  uint32_t serialLimit = nextSerial_;
  size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& e = entries_[i];
    if (!e.alive || e.resuming || e.serial >= serialLimit) continue;
    if (ready(e)) Resume(static_cast<uint32_t>(i));
  }
}

void RoutineScheduler::StepFrame() {
  StepWhere([this](const Entry& e) { return IsReady(e); });
}

void RoutineScheduler::StepFixed() {
  StepWhere([this](const Entry& e) { return e.wait == Wait::Fixed && clocks_.fixedStep > e.fixedStep; });
}

void RoutineScheduler::StepEndOfFrame() {
  StepWhere([this](const Entry& e) {
    return e.wait == Wait::EndOfFrame && clocks_.frame >= e.notBeforeFrame;
  });
}

}  // namespace dz
