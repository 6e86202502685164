// Routines: C++20 coroutines that a component starts and the engine steps once per frame,
// after Update. A routine waits on scaled game time (frozen while the time scale is 0),
// on real time, for one frame, until a condition holds, or for another routine. It stops
// when its component is disabled or destroyed, or its object is deactivated.
//
//   Routine Blink() {
//     while (true) { co_await WaitForSeconds{0.5f}; Toggle(); }
//   }
//   StartRoutine(Blink());
//
// Parameters of a routine are copied into its frame; a lambda routine must not capture
// locals by reference. Member-function routines may use `this`: the routine never outlives
// its component.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace dz {

class RoutineScheduler;

// Names one started routine; stale once it has finished or was stopped.
struct RoutineHandle {
  uint32_t slot1 = 0;  // slot index plus one; 0 is "none"
  uint32_t serial = 0;
  bool IsNone() const { return slot1 == 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

// Suspends for at least one frame, until the scaled clock has advanced by seconds.
struct WaitForSeconds {
  float seconds;
};
// Like WaitForSeconds, on the unscaled real-time clock.
struct WaitForSecondsRealtime {
  float seconds;
};
// Resumes in the next frame's routine step.
struct NextFrame {};
// Resumes after the next physics step (on fixed time).
struct WaitForFixedUpdate {};
// Resumes at the end of the current frame, before deferred destruction.
struct WaitForEndOfFrame {};
// Checked once per frame from the next frame on; resumes when it returns true. The
// condition may start and stop routines, its own included.
// g++ 12 destroys some temporaries of a co_await expression twice. The constructors keep
// these types out of it (it hits aggregates); game code must still not write a lambda that
// captures by value something with a destructor (a string, a vector) inside the co_await:
//   auto ready = [name] { return IsLoaded(name); };  co_await WaitUntil{ready};
// Lambdas whose captures have no destructor (`this`, pointers, references, numbers, Ref,
// Vec3) are safe anywhere.
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
  std::function<bool()> condition;
};
// Checked like WaitUntil; resumes when it returns false.
struct WaitWhile {
  explicit WaitWhile(std::function<bool()> condition) : condition(std::move(condition)) {}
  std::function<bool()> condition;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine();

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  Handle handle_;
};

// Awaiting a started routine's handle waits until it ends (at once when already ended).
struct RoutineWait {
  RoutineHandle target;
};

struct Routine::promise_type {
  RoutineScheduler* scheduler = nullptr;
  uint32_t slot = 0;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct Awaiter {
    promise_type* promise;
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  Awaiter await_transform(WaitForSeconds w);
  Awaiter await_transform(WaitForSecondsRealtime w);
  Awaiter await_transform(NextFrame);
  Awaiter await_transform(WaitForFixedUpdate);
  Awaiter await_transform(WaitForEndOfFrame);
  Awaiter await_transform(WaitUntil w);
  Awaiter await_transform(WaitWhile w);
  Awaiter await_transform(RoutineWait w);
  // Starts the child routine on the same component and waits for it to end.
  Awaiter await_transform(Routine child);
};

// The engine owns one scheduler. Storage is a slot array reused through a free list, so a
// frame's step walks a dense array.
class RoutineScheduler {
 public:
  struct Clocks {
    double scaledTime = 0;
    double realTime = 0;
    int64_t frame = 0;
    int64_t fixedStep = 0;
  };

  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine up to its first wait; returns none when it already finished.
  RoutineHandle Start(ObjectId owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(ObjectId owner);
  bool IsRunning(RoutineHandle handle) const;
  int RunningCount() const { return running_; }

  void SetClocks(const Clocks& clocks) { clocks_ = clocks; }
  const Clocks& clocks() const { return clocks_; }

  // Resumes every routine whose wait is over. Called once per frame after Update.
  void StepFrame();
  void StepFixed();       // after each physics step
  void StepEndOfFrame();  // at the end of the frame

 private:
  friend struct Routine::promise_type;
  enum class Wait : uint8_t {
    None,
    Frame,
    ScaledTime,
    RealTime,
    Until,
    While,
    Fixed,
    EndOfFrame,
    Routine
  };

  struct Entry {
    Routine::Handle handle;
    ObjectId owner;
    uint32_t serial = 0;
    Wait wait = Wait::None;
    bool alive = false;
    bool resuming = false;
    bool hasMoreWaiters = false;  // more than the continuation wait: finishing searches
    int64_t notBeforeFrame = 0;   // every wait lasts at least until this frame
    double until = 0;             // for the time waits
    int64_t fixedStep = 0;        // for WaitForFixedUpdate
    RoutineHandle waitingFor;     // for Wait::Routine
    RoutineHandle continuation;   // the first routine waiting for this one
    std::function<bool()> condition;
  };

  uint32_t Allocate();
  void Resume(uint32_t slot);
  void Finish(uint32_t slot);
  bool IsReady(uint32_t slot);
  bool ConditionHolds(uint32_t slot);
  bool IsWaitingFor(RoutineHandle waiter, RoutineHandle target) const;
  void ResumeWaiters(RoutineHandle finished, RoutineHandle first, bool searchMore);
  void Suspend(uint32_t slot, Wait wait);
  template <class Pred>
  void StepWhere(Pred ready);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  uint32_t nextSerial_ = 1;
  int running_ = 0;
  bool inEndOfFrameStep_ = false;
  Clocks clocks_;
};

}  // namespace dz
