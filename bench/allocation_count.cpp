#include "allocation_count.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)

namespace dz::bench {
uint64_t AllocationCount() { return 0; }
bool IsCounting() { return false; }
}  // namespace dz::bench

#else

// glibc's own entry points; the definitions below take the public names for the whole
// process (shared libraries included), count, and hand over.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
}

namespace {
std::atomic<uint64_t> gAllocations{0};
}  // namespace

extern "C" {
void* malloc(size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(pointer, size);
}
}

namespace dz::bench {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
bool IsCounting() { return true; }
}  // namespace dz::bench

#endif
