// Heap allocations of the whole benchmark binary (every malloc, calloc and realloc, so also
// operator new and the libraries' own allocators), to tell whether a frame allocates.
// Counts nothing in a sanitizer build, where the sanitizer owns the allocator.
#pragma once

#include <cstdint>

namespace dz::bench {

// Allocations since the program started; false from IsCounting() when nothing is counted.
uint64_t AllocationCount();
bool IsCounting();

}  // namespace dz::bench
