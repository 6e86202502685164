// MainThreadQueue: the one way back to the main thread. Worker threads and library callbacks
// post closures here; the engine runs them at the start of every frame (step 2 of
// Engine::Step), in the order they were posted. Posting never blocks on game code.
//
// A post belongs to the engine that was running when it was made (the newest engine still
// alive; none between engines): only that engine's frames run it, and it is dropped unrun
// when that engine ends, so one run's late answers never reach the next run's game.
//
// A closure may run after whatever posted it is gone: capture a weak handle (a Ref, a
// weak_ptr) to the receiver and check it, never a bare pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace dz {

class MainThreadQueue {
 public:
  // Any thread.
  static void Post(std::function<void()> task);

  // Main thread: runs every task of the running engine (or, with none, the tasks posted
  // while none was running) posted before the call; tasks they post wait for the next
  // drain. Returns how many ran.
  static size_t Drain();

  // Tasks waiting, whoever they belong to.
  static size_t PendingCount();

  // Held by each engine for its life: the posts made while it is the newest one alive are
  // its own. Ending drops those still waiting.
  class Owner {
   public:
    Owner();
    ~Owner();
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    // Runs this owner's tasks, as Drain() does for the running engine.
    size_t Drain() const;

   private:
    uint64_t id_;
  };
};

}  // namespace dz
