// Counts heap allocations in the benchmark binary, so that a benchmark can report how many
// allocations one frame makes. alloc_counter.cpp replaces the global operator new (every
// form) for the whole binary; libraries with their own allocator hooks (Dear ImGui) can
// report theirs through CountAllocation. Counts are per thread: a benchmark sees what its
// own thread allocates, not what worker threads do meanwhile.
//
//   const AllocationCount before = AllocationsOnThisThread();
//   ... one frame ...
//   const AllocationCount perFrame = AllocationsOnThisThread() - before;
#pragma once

#include <cstdint>

namespace dz::bench {

using AllocationCount = std::uint64_t;

// Allocations made by this thread since it started.
AllocationCount AllocationsOnThisThread();
// Adds one allocation to this thread's count (for allocator hooks of libraries).
void CountAllocation();

}  // namespace dz::bench
