// MainThreadQueue: the one way back to the main thread. Worker threads and library callbacks
// post closures here; the engine runs them at the start of every frame (step 2 of
// Engine::Step), in the order they were posted. Posting never blocks on game code.
//
// A closure may run after whatever posted it is gone: capture a weak handle (a Ref, a
// weak_ptr) to the receiver and check it, never a bare pointer.
#pragma once

#include <cstddef>
#include <functional>

namespace dz {

class MainThreadQueue {
 public:
  // Any thread.
  static void Post(std::function<void()> task);

  // Main thread: runs every task posted before the call; tasks they post wait for the next
  // drain. Returns how many ran.
  static size_t Drain();

  static size_t PendingCount();
};

}  // namespace dz
