// Counts heap allocations in the benchmark binary, so that a benchmark can report how many
// allocations one frame makes. alloc_counter.cpp replaces malloc, calloc and realloc for the
// whole process, so operator new and the libraries' own allocators (Bullet, Detour, Dear
// ImGui) are counted too. Nothing is counted in a sanitizer build, where the sanitizer owns
// the allocator (IsCounting() is false there).
//
//   const AllocationCount before = AllocationsOnThisThread();
//   ... one frame ...
//   const AllocationCount perFrame = AllocationsOnThisThread() - before;
#pragma once

#include <cstdint>

namespace dz::bench {

using AllocationCount = std::uint64_t;

// Allocations of every thread since the program started.
AllocationCount AllocationsOnAllThreads();
// Allocations made by this thread since it started: what a benchmark's own frame did, not
// what worker threads did meanwhile.
AllocationCount AllocationsOnThisThread();
bool IsCounting();

}  // namespace dz::bench
